/*
 * Looking and walking run in different steps that share `yaw_`: OnFrame gathers mouse and finger
 * movement through Look, and OnFixedStep turns the result into the body's heading and velocity.
 * Without a rigid body Look turns the transform itself, and there is no walking.
 */
#include "camera/FirstPersonWalker.h"

#include <algorithm>
#include <cmath>

#include "common/MathUtil.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace camera {

using common::Vector2;
using common::Vector3;

void FirstPersonWalker::OnStart() {
  body_ = GetComponent<engine::physics::RigidBody>();
  // Starting from the placed heading keeps the first fixed step from swinging the body round to
  // zero.
  yaw_ = transform().eulerAngles().y;
}

void FirstPersonWalker::Look(Vector2 pixels) {
  yaw_ = common::Repeat360(yaw_ + pixels.x * lookDegreesPerPixel);
  // Moving up lowers the pitch: 50 pixels at 0.2 degrees each take it from 0 to -10.
  pitch_ = std::clamp(pitch_ - pixels.y * lookDegreesPerPixel, minPitch, maxPitch);
  if (!body_) transform().SetRotation(common::Quaternion::Euler({0.0f, yaw_, 0.0f}));
  if (view) view->transform().SetLocalRotation(common::Quaternion::Euler({pitch_, 0.0f, 0.0f}));
}

void FirstPersonWalker::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  if (input->PointerHeld(1)) Look(input->pointerDelta());
  // A finger on the right half looks; the left half belongs to the movement joystick.
  auto* cam = view ? view->GetComponent<engine::render::Camera>() : nullptr;
  const float half = static_cast<float>(cam ? cam->pixelWidth() : engine::render::Screen::kDefaultWidth) * 0.5f;
  // Position less delta is where the finger was before this move, so one that slides across the
  // middle counts for the side it came from.
  for (const auto& t : input->touches())
    if (t.position.x - t.deltaPosition.x > half) Look(t.deltaPosition);
}

void FirstPersonWalker::OnFixedStep() {
  engine::physics::RigidBody* body = body_.get();
  if (!body) return;
  const common::Quaternion heading = common::Quaternion::Euler({0.0f, yaw_, 0.0f});
  Vector2 run = runAxis;
  if (keys)
    if (auto* input = runtime().Service<engine::input::Input>())
      run = run + Vector2{input->Axis("Horizontal"), input->Axis("Vertical")};
  // Two keys at once give (1, 1), length 1.41, which is cut to 1; a half-pushed stick keeps its
  // slower pace.
  if (run.SqrMagnitude() > 1.0f) run = run.Normalized();
  const Vector3 wish = heading * Vector3{run.x, 0.0f, run.y} * speed;
  const Vector3 v = body->velocity();
  // Walk by setting the planar velocity; gravity keeps the vertical part. The body stays upright.
  body->SetVelocity({wish.x, v.y, wish.z});
  body->SetAngularVelocity({});
  body->SetRotation(heading);
}

}  // namespace camera
