#pragma once
// The least rigid-body first-person walker: an upright body (a capsule) that walks along its
// own heading by a planar run-axis value (x strafes, y walks forward; length up to 1) written
// by other components each frame, and looks around with the mouse (right button held, or
// "Mouse X"/"Mouse Y" when the cursor is free) or a finger dragged on the right half of the
// screen. Pitch turns the `view` object (the camera, a child); yaw turns the walker. With `keys`
// on, the "Horizontal" and "Vertical" axes (W, A, S, D and the arrows on a desktop) walk too,
// added to the run axis, so a keyboard walks as the on-screen stick does.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::physics {
class RigidBody;
}

namespace camera {

class FirstPersonWalker : public engine::Component {
 public:
  float speed = 5.0f;               // units per second at full run
  float lookDegreesPerPixel = 0.2f;
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  engine::Handle<engine::SceneObject> view;
  // Written each frame by whoever drives the walker (the joystick bridge).
  common::Vector2 runAxis;
  bool keys = true;

  static void Describe(engine::TypeBuilder<FirstPersonWalker>& t) {
    t.Field("speed", &FirstPersonWalker::speed)
        .Field("lookDegreesPerPixel", &FirstPersonWalker::lookDegreesPerPixel)
        .Field("minPitch", &FirstPersonWalker::minPitch)
        .Field("maxPitch", &FirstPersonWalker::maxPitch)
        .Field("view", &FirstPersonWalker::view)
        .Field("runAxis", &FirstPersonWalker::runAxis)
        .Field("keys", &FirstPersonWalker::keys);
  }

  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }
  // Turns the view by pixels of pointer or finger movement (x right, y up).
  void Look(common::Vector2 pixels);

 private:
  engine::Handle<engine::physics::RigidBody> body_;
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

}  // namespace camera
