#pragma once
// A fly-by camera: it travels back and forth along the world Z axis between z = -100 and
// z = 300 while always facing the scene object named "Turret". A positive `speed` first carries
// it towards negative Z. Without a "Turret" in the scene it sits the frame out (and says so once).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class Cam : public engine::Component {
 public:
  // The object faced; replaced at start by the object named "Turret", whatever the scene set.
  engine::Handle<engine::SceneObject> AudioSource;
  float speed = 10.0f;  // units per second along Z

  static constexpr float kNearEnd = -100.0f;
  static constexpr float kFarEnd = 300.0f;

  static void Describe(engine::TypeBuilder<Cam>& t) {
    t.Field("AudioSource", &Cam::AudioSource).Field("speed", &Cam::speed);
  }

  void OnStart() override;
  void OnFrame() override;

 private:
  bool reportedMissing_ = false;
};

}  // namespace camera
