/*
 * Moves a walker and turns its view, with yaw on the body and pitch on the child camera. Each
 * frame adds keyboard and stick input for walking, then reads mouse or touch for looking. The
 * menu's collapse notification sets whether the view may turn, through a listener added in OnStart
 * and taken off in OnDisable.
 */
#include "building/PlayerController.h"

#include "building/ObjectSelector.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"

namespace BuildSystem {

using common::Vector3;

void PlayerController::Describe(engine::TypeBuilder<PlayerController>& t) {
  t.Field("camAngle", &PlayerController::camAngle)
      .Field("MoveSpeed", &PlayerController::MoveSpeed)
      .Field("RotSpeed", &PlayerController::RotSpeed)
      .Field("moveStick", &PlayerController::moveStick)
      .Field("touchLookPerPixel", &PlayerController::touchLookPerPixel)
      .Operation("BlockCamera", &PlayerController::BlockCamera);
}

void PlayerController::OnStart() {
  controller = GetComponent<engine::physics::CharacterMover>();
  myTransform = &transform();
  if (auto* camera = object().GetComponentInChildren<engine::render::Camera>(true)) cam = &camera->object();
  selector = GetComponent<ObjectSelector>();
  if (selector) {
    // The listener captures a handle and not the raw pointer, so a call that comes after this
    // component has gone does nothing.
    engine::Handle<PlayerController> self = this;
    subscription_ = selector->OnMenuCollapse.AddListener([self](bool v) {
      if (self) self->BlockCamera(v);
    });
    subscribed_ = true;
  }
}

void PlayerController::OnDisable() {
  // Nothing subscribes again on enabling: a walker switched off and on is no longer held.
  if (auto* s = GetComponent<ObjectSelector>(); s && subscribed_) s->OnMenuCollapse.RemoveListener(subscription_);
  subscribed_ = false;
}

// Any touch on the screen replaces the mouse axes. Drags from several fingers add up, apart from
// those on the UI or the stick.
common::Vector2 PlayerController::LookAxes() {
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return {};
  if (in->touchCount() == 0) return {in->Axis("Mouse X"), in->Axis("Mouse Y")};
  common::Vector2 sum;
  if (!events_) events_ = runtime().FindObjectOfType<engine::ui::EventSystem>();
  engine::ui::EventSystem* events = events_.get();
  for (const auto& t : in->touches()) {
    // Subtracting the delta gives where the finger was before this movement: position 110 with
    // delta 10 is tested at 100. A drag that has just left a control is thus still skipped for
    // that step.
    if (events && events->IsPointOverUI(t.position - t.deltaPosition)) continue;
    // The zone reaches half a radius past the base: with a radius of 80, fingers within 120 of the
    // centre belong to the stick while it is pressed.
    if (moveStick && moveStick->pressed() && moveStick->baseRadius() > 0.0f &&
        common::Vector2::Distance(t.position - t.deltaPosition, moveStick->baseCentre()) <= moveStick->baseRadius() * 1.5f)
      continue;
    sum = sum + t.deltaPosition * touchLookPerPixel;
  }
  return sum;
}

// Pitch is read as 0 to 360, so one side of level lies near 0 and the other near 360. With a = 60,
// 50 + 20 gives 70 and is held at 60; 310 - 20 gives 290 and is held at 300; 5 - 10 gives -5,
// which passes as the same angle as 355.
float PlayerController::ClampPitch(float p0, float vr, float a, bool& inBand) {
  // One degree of slack keeps a camera resting at a limit inside the band when its angle reads
  // back slightly past it.
  inBand = p0 <= a + 1.0f || p0 >= (360.0f - a) - 1.0f;
  if (!inBand) return 0.0f;
  float p = p0 + vr;
  if (p <= a) return p;
  if (p > 180.0f) return p < 360.0f - a ? 360.0f - a : p;
  return a;
}

void PlayerController::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return;
  float v = in->Axis("Vertical"), h = in->Axis("Horizontal");
  if (moveStick) {
    v += moveStick->Vertical();
    h += moveStick->Horizontal();
  }
  // Uses the facing from before this frame's turn, as the body rotates further down.
  const Vector3 velocity = (transform().forward() * v + transform().right() * h) * MoveSpeed;
  if (controller) controller->Move(velocity);
  // Blocks looking only; the walker has already moved by now.
  if (stopCamRotation) return;
  const common::Vector2 look = LookAxes();
  transform().Rotate(Vector3::Up(), look.x * RotSpeed, engine::Space::Self);
  // Negated so that a positive look.y lowers the pitch: 2 at a RotSpeed of 3 gives -6, taking a
  // pitch of 10 to 4.
  vertRot = -(look.y * RotSpeed);
  if (!cam) return;
  engine::Transform& c = cam->transform();
  const float p0 = c.eulerAngles().x;
  bool inBand = false;
  const float p = ClampPitch(p0, vertRot, camAngle, inBand);
  if (inBand) {
    // Yaw is read back and kept, so only the pitch changes and roll is held at 0.
    const float yaw = c.eulerAngles().y;
    c.SetRotation(common::Quaternion::Euler(p, yaw, 0.0f));
  } else {
    c.SetRotation(common::Quaternion::Identity());
  }
}

}  // namespace BuildSystem
