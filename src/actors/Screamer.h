#pragma once
// A scare on a trigger volume: when something tagged `PlayerTag` enters, `ScreamerImage` shows
// and the object's audio source screams. `SoundDuration` seconds later the clip is taken off the
// source, and `ImageDuration` seconds after that the picture and this component are removed
// (the volume stays). The waits count scaled game time, so they stand still while time does.
// Entering again before then shows the picture and plays the source again (by then perhaps
// without a clip) and starts a second removal; the first one to finish removes everything.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

class Screamer : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> ScreamerImage;
  std::shared_ptr<engine::audio::AudioClip> ScreamerSound;
  std::string PlayerTag;
  float ImageDuration = 3.0f;  // seconds the picture stays after the sound is cut
  float SoundDuration = 1.0f;  // seconds until the clip is taken off the source

  static void Describe(engine::TypeBuilder<Screamer>& t) {
    t.Field("ScreamerImage", &Screamer::ScreamerImage)
        .Field("ScreamerSound", &Screamer::ScreamerSound)
        .Field("PlayerTag", &Screamer::PlayerTag)
        .Field("ImageDuration", &Screamer::ImageDuration)
        .Field("SoundDuration", &Screamer::SoundDuration);
  }

  void OnCreate() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;

  engine::audio::AudioSource* source() const { return audioSource.get(); }

 private:
  engine::Routine RemoveLater();

  engine::Handle<engine::audio::AudioSource> audioSource;
  bool reportedImage_ = false, reportedSound_ = false, reportedSource_ = false;
};

}  // namespace actors
