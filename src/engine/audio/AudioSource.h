#pragma once
// A sound source on a scene object: one clip played with Play (looping or not), any number of
// one-shots on top of it, 2D (heard the same everywhere) or 3D (placed at the object, fading with
// distance between minDistance and maxDistance). A low-pass filter component on the same object
// filters everything the source plays. Without an audio service every call does nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/audio/AudioClip.h"

namespace engine { class Runtime; }

namespace engine::audio {

class AudioSystem;

class AudioSource : public engine::Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  static void Describe(engine::TypeBuilder<AudioSource>& t);

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Changing the clip stops what Play started (one-shots carry on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  // 0..1; values outside are clamped.
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool on) { loop_ = on; }
  bool mute() const { return mute_; }
  void SetMute(bool on) { mute_ = on; }
  // Play when the component is enabled (checked once the frame's creation hooks have all run,
  // so a component created next to it can still turn it off).
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
  float minDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);
  // 0 = 2D, 1 = 3D. The mixer places the sound in 3D from 0.5 up.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float b);
  bool spatial() const { return spatialBlend_ >= 0.5f; }

  // Anything of this source is sounding (its clip or a one-shot).
  bool isPlaying() const;
  // How many sounds it plays now (its clip and each one-shot count one).
  int playingCount() const;

  void Play();
  void Stop();  // the clip and every one-shot
  void Pause();
  void UnPause();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

  // A sound at a world point, with no source of its own (3D, default distances).
  static void PlayClipAtPoint(engine::Runtime& rt, const std::shared_ptr<AudioClip>& clip, common::Vector3 position,
                              float volume = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;

  AudioSystem* system() const;
  // One warning per value out of range, and the value the source plays with instead.
  void CheckSceneValues();
  void ReleaseVoices();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  float spatialBlend_ = 0.0f;

  // Owned by the audio system; 0 = none.
  uint32_t mainVoice_ = 0;
  std::vector<uint32_t> oneShots_;
  bool autoPlayDue_ = false;
  bool paused_ = false;
  AudioSystem* registeredWith_ = nullptr;
};

}  // namespace engine::audio
