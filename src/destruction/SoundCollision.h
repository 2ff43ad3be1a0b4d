#pragma once
// Plays an impact sound when the object is struck hard.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

class DistanceEqualizer;

class SoundCollision : public engine::Component {
 public:
  std::shared_ptr<engine::audio::AudioClip> impact;

  static void Describe(engine::TypeBuilder<SoundCollision>& t) { t.Field("impact", &SoundCollision::impact); }

  // Relative speed at the contact from which a strike is heard (units per second).
  static constexpr float kHardStrikeSpeed = 20.0f;

  void OnContactBegin(const engine::physics::Collision& collision) override;

 private:
  engine::Handle<engine::audio::AudioSource> source_;
  engine::Handle<DistanceEqualizer> equalizer_;
};

}  // namespace destruction
