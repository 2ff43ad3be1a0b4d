#pragma once
// The audio service: owns the OpenAL Soft device and context, uploads clips, plays the voices of
// every AudioSource, follows the scene's AudioListener and applies the mixer. It mixes on its own
// thread; the game only talks to it at the end of each frame and on play calls.
//
// Modes:
//   Device  the default sound device. With none, one warning and the game carries on silent
//           (Silent below).
//   Null    OpenAL Soft's null back-end: mixes in real time and discards (tests, headless runs).
//   Wave    OpenAL Soft's wave writer: the mix goes to a WAV file (waveFile()), finished when the
//           service closes, so a test can listen to what the game played.
//   Silent  a loopback device that we mix ourselves, frame by frame, in step with the frame time,
//           and throw away (or keep: AudioOptions::keepMix). Playback positions follow game
//           frames exactly.
// OpenAL Soft picks its back-end once per process, at the first device opened: Null and Wave
// choose it through the environment, so they must be the first audio opened in the process.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Vector.h"
#include "engine/core/EngineService.h"

namespace engine { class Runtime; }

namespace engine::audio {

class AudioClip;
class AudioListener;
class AudioMixer;
class AudioSource;

enum class AudioMode { Device, Null, Wave, Silent };

struct AudioOptions {
  // Wave mode: where the mix is written. Empty: a file in a fresh temporary folder.
  std::string waveFile;
  // Mixing rate of the device.
  int frequency = 44100;
  // Silent mode: keep what was mixed (TakeMix), so a test can listen frame by frame without
  // waiting on a real-time device.
  bool keepMix = false;
};

class AudioSystem : public engine::EngineService {
 public:
  AudioSystem(engine::Runtime& rt, AudioMode mode, AudioOptions options = {});
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioMode mode() const { return mode_; }
  // False when not even a silent device could be made: every play call does nothing.
  bool mixing() const;
  // Has the EFX low-pass filter.
  bool hasFilters() const;
  const std::string& waveFile() const { return options_.waveFile; }
  AudioMixer& mixer() { return *mixer_; }
  const std::shared_ptr<AudioMixer>& sharedMixer() const { return mixer_; }
  // Voices sounding now, across all sources and positional one-shots.
  int voiceCount() const;

  // Silent mode with keepMix: everything mixed since the last call, as a stereo clip (empty
  // otherwise).
  std::shared_ptr<AudioClip> TakeMix();

  // Ends the mix and closes the device now (the wave file is complete afterwards). Further play
  // calls do nothing.
  void Close();

  void OnFrameEnd() override;

  // --- the application in the background -------------------------------------------
  // SDL's will-enter-background and did-enter-foreground events pause and resume the device
  // (every voice holds its place); callable from any thread.
  void SetInBackground(bool background);
  bool inBackground() const;

  // --- used by AudioListener ---------------------------------------------------
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);
  // The enabled listener created first, or null.
  AudioListener* FirstListener() const;

  // --- used by AudioSource ------------------------------------------------------
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  // 0 when nothing could be started.
  uint32_t StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop);
  void StartAtPoint(const std::shared_ptr<AudioClip>& clip, common::Vector3 position, float volume);
  bool VoicePlaying(uint32_t voice) const;
  void StopVoice(uint32_t voice);
  void PauseVoice(uint32_t voice, bool paused);
  void ReleaseVoice(uint32_t voice);
  // Pushes the source's settings (volume, pitch, position, filter, ...) to its voices.
  void SyncSource(AudioSource& source);

 private:
  struct Impl;
  void WatchAppEvents();

  engine::Runtime& runtime_;
  AudioMode mode_;
  AudioOptions options_;
  std::shared_ptr<AudioMixer> mixer_;
  std::unique_ptr<Impl> impl_;
};

// Installs the audio service on the runtime and registers the loaders of clips and mixers.
AudioSystem& InstallAudio(engine::Runtime& rt, AudioMode mode, AudioOptions options = {});

}  // namespace engine::audio
