#pragma once
// A sound clip: 16-bit PCM samples, mono or stereo, at any sample rate. Clips come from WAV files
// under content/ (through the asset cache) or are made in code. A clip that failed to load is
// empty: every play call with it does nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine::audio {

class AudioClip : public engine::Asset {
 public:
  // `samples` are interleaved frames in -1..1 (clamped); `channels` is 1 or 2.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& samples, int channels,
                                                int frequency);
  static std::shared_ptr<AudioClip> FromPcm16(std::string name, std::vector<int16_t> samples, int channels,
                                              int frequency);
  // Stands in for a clip that could not be loaded.
  static std::shared_ptr<AudioClip> Silent(std::string name);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  std::size_t frames() const { return channels_ > 0 ? pcm_.size() / static_cast<std::size_t>(channels_) : 0; }
  float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0.0f; }
  bool empty() const { return pcm_.empty(); }
  const std::vector<int16_t>& pcm() const { return pcm_; }
  // Unique per clip for the life of the process (the mixer caches uploaded buffers by it).
  uint64_t id() const { return id_; }

 private:
  AudioClip() = default;

  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<int16_t> pcm_;
  uint64_t id_ = 0;
};

// RIFF WAVE: integer PCM of 8, 16, 24 or 32 bits and 32-bit float, plain or extensible format,
// one or two channels. On failure returns null and says why.
std::shared_ptr<AudioClip> ParseWav(std::string_view bytes, std::string name, std::string& error);
std::shared_ptr<AudioClip> LoadWavFile(const std::string& file, std::string name, std::string& error);
// 16-bit PCM WAV of the clip (the content generator writes the game's sounds with it).
std::string EncodeWav(const AudioClip& clip);

}  // namespace engine::audio
