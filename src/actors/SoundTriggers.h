#pragma once
// Triggers that start an animation or a sound.
//
// `PlayAnimOnTrigger` holds its animator off until the player enters, then lets it run and
// plays `sound` at its own position. `PlaySound` plays its clip once, on the first entry of
// anything (a ball rings a bell as well as the player does), at the volume scale `Volume`.
// `AudioTimer` plays `Gun` once, `timeLeft` seconds of game time after its object is made, at a
// random volume scale between 0.5 and 1.
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

class PlayAnimOnTrigger : public engine::Component {
 public:
  engine::Handle<engine::anim::Animator> anim;
  std::shared_ptr<engine::audio::AudioClip> sound;

  static void Describe(engine::TypeBuilder<PlayAnimOnTrigger>& t) {
    t.Field("anim", &PlayAnimOnTrigger::anim).Field("sound", &PlayAnimOnTrigger::sound);
  }

  void OnStart() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;

 private:
  bool reportedAnim_ = false, reportedSound_ = false;
};

class PlaySound : public engine::Component {
 public:
  std::shared_ptr<engine::audio::AudioClip> SoundToPlay;
  float Volume = 0.0f;  // volume scale of the one-shot
  bool alreadyPlayed = false;

  static void Describe(engine::TypeBuilder<PlaySound>& t) {
    t.Field("SoundToPlay", &PlaySound::SoundToPlay).Field("Volume", &PlaySound::Volume).Field("alreadyPlayed", &PlaySound::alreadyPlayed);
  }

  void OnStart() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;

  engine::audio::AudioSource* source() const { return audio.get(); }

 private:
  engine::Handle<engine::audio::AudioSource> audio;
  bool reportedSound_ = false, reportedSource_ = false;
};

class AudioTimer : public engine::Component {
 public:
  std::shared_ptr<engine::audio::AudioClip> Gun;  // none: nothing is scheduled
  float timeLeft = 5.0f;                          // seconds before it plays

  static constexpr const char* kMissingSourceWarning = "AudioSource component missing from this gameobject. Adding one.";

  static void Describe(engine::TypeBuilder<AudioTimer>& t) { t.Field("Gun", &AudioTimer::Gun).Field("timeLeft", &AudioTimer::timeLeft); }

  void OnCreate() override;

  engine::audio::AudioSource* audioSource() const { return source.get(); }
  // The volume scale it played at; negative until it has played.
  float playedVolume() const { return playedVolume_; }

 private:
  engine::Routine PlayLater(float delay);

  float volLowRange = 0.5f;
  float volHighRange = 1.0f;
  engine::Handle<engine::audio::AudioSource> source;
  float playedVolume_ = -1.0f;
};

}  // namespace actors
