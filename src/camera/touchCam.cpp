/*
 * Turns one finger's or the mouse's drag into a yaw and pitch for the object. OnFrame picks the
 * source, touches before mouse, and passes it to Step with the screen size. Step remembers the
 * point and angles at the start of the drag and works out each later frame from them, so rounding
 * does not build up over a drag.
 */
#include "camera/touchCam.h"

#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace camera {

namespace {

// Angles are kept in 0..360 by one wrap each way, as a drag never spans more than a turn.
float Wrap(float degrees) {
  // A pitch of -45 becomes 315 and a yaw of 380 becomes 20; exactly 360 stays 360.
  if (degrees < 0.0f) degrees += 360.0f;
  if (degrees > 360.0f) degrees -= 360.0f;
  return degrees;
}

}  // namespace

void touchCam::OnCreate() {
  // Clears the angles and replaces the object's rotation, whatever either held before.
  firstpoint = secondpoint = {};
  xAngle = yAngle = 0.0f;
  transform().SetRotation(common::Quaternion::Euler({yAngle, xAngle, 0.0f}));
}

void touchCam::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  // The default size stands in when there is no renderer to ask.
  float w = static_cast<float>(engine::render::Screen::kDefaultWidth);
  float h = static_cast<float>(engine::render::Screen::kDefaultHeight);
  if (auto* renderer = runtime().Service<engine::render::Renderer>()) {
    w = static_cast<float>(renderer->screen().width());
    h = static_cast<float>(renderer->screen().height());
  }
  if (input->touchCount() > 0) {
    const engine::input::Touch& t = input->touch(0);
    Step(t.phase == engine::input::TouchPhase::Began, t.phase == engine::input::TouchPhase::Moved, t.position, w, h);
    return;
  }
  // The desktop's finger: the left button, pressed and dragged.
  if (!input->PointerHeld(0) && !input->PointerPressed(0)) return;
  const common::Vector2 delta = input->pointerDelta();
  Step(input->PointerPressed(0), delta.x != 0.0f || delta.y != 0.0f, input->pointerPosition(), w, h);
}

void touchCam::Step(bool began, bool moved, common::Vector2 position, float screenWidth, float screenHeight) {
  if (began) {
    firstpoint = {position.x, position.y, 0.0f};
    xAngTemp = xAngle;
    yAngTemp = yAngle;
  }
  if (!moved || !(screenWidth > 0.0f) || !(screenHeight > 0.0f)) return;
  secondpoint = {position.x, position.y, 0.0f};
  // Dragging up 300 of 600 pixels gives -45 degrees. Pitch must be settled before yaw, because the
  // test for being upside down reads the new yAngle.
  yAngle = Wrap(yAngTemp + (secondpoint.y - firstpoint.y) * -90.0f / screenHeight);
  float dx = (secondpoint.x - firstpoint.x) * 180.0f / screenWidth;
  // Upside down, the screen's right is the world's left.
  if (yAngle > 90.0f && yAngle < 270.0f) dx = -dx;
  xAngle = Wrap(xAngTemp + dx);
  transform().SetRotation(common::Quaternion::Euler({yAngle, xAngle, 0.0f}));
}

}  // namespace camera
