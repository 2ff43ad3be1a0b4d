#pragma once
// The builder's first-person walker: walks with "Vertical"/"Horizontal", turns the body with
// "Mouse X" and tilts the camera below it with "Mouse Y" within camAngle of level. While the
// builder menu is open and expanded the view holds still, so pointing at the menu does not
// swing it.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::physics {
class CharacterMover;
}
namespace engine::ui {
class EventSystem;
class Joystick;
}

namespace BuildSystem {

class ObjectSelector;

class PlayerController : public engine::Component {
 public:
  float camAngle = 20.0f;
  float MoveSpeed = 7.0f;
  float RotSpeed = 5.0f;
  engine::Transform* myTransform = nullptr;
  engine::Handle<engine::physics::CharacterMover> controller;
  engine::Handle<engine::SceneObject> cam;
  engine::Handle<ObjectSelector> selector;
  bool stopCamRotation = false;
  float vertRot = 0.0f;
  // Touch forms of the axes: the on-screen stick adds to "Vertical"/"Horizontal", and a finger
  // dragged where no control is turns and tilts like the mouse (axis units per pixel).
  engine::Handle<engine::ui::Joystick> moveStick;
  float touchLookPerPixel = 0.1f;

  static void Describe(engine::TypeBuilder<PlayerController>& t);

  void BlockCamera(bool val) { stopCamRotation = !val; }

  // The tilt the camera takes from `p0` (its Euler x, 0..360) after a change of `vertRot`;
  // `inBand` false means it lay outside the allowed band and snaps to level.
  static float ClampPitch(float p0, float vertRot, float camAngle, bool& inBand);

  void OnStart() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  common::Vector2 LookAxes();
  engine::Handle<engine::ui::EventSystem> events_;
  uint64_t subscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace BuildSystem
