#pragma once
// A gun that bursts at random: each physics step has a 4 percent chance of starting its sound,
// and while the sound plays its two muzzle-flash lights ("Fire1" and "Fire2") take turns about
// every 0.1 s; when it is silent both are dark.
#include <random>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/audio/AudioSource.h"


namespace weapons {

class Fire : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Fire>&) {}

  static constexpr int kStartAt = 96;  // of 0..99
  static constexpr float kSwitchSeconds = 0.1f;

  void OnCreate() override;
  void OnStart() override;
  void OnFixedStep() override;

  int lastDraw() const { return static_cast<int>(random); }

 private:
  void LightsOff();
  float random = 0.0f;
  float curTime = 0.0f;
  engine::Handle<engine::audio::AudioSource> AudioSource;
  engine::Handle<engine::SceneObject> Flash1;
  engine::Handle<engine::SceneObject> Flash2;
  std::minstd_rand rng_{std::random_device{}()};
};

}  // namespace weapons
