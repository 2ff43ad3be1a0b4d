/*
 * Turns touch, mouse and key input into a view that circles a focus point. Input changes the
 * wished focus, yaw, pitch and distance; Settle eases the matching "Now" values towards them, and
 * Place writes the transform from those. OnLateFrame reads input before settling, so a gesture
 * shows in the same frame. A target replaces the wished focus at every Settle until a pan or a
 * movement key releases it.
 */
#include "engine/rig/StrategyCamera.h"

#include <algorithm>
#include <cmath>

#include "common/MathUtil.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiService.h"

namespace engine::rig {

using common::Quaternion;
using common::Vector2;
using common::Vector3;

namespace {

bool Live(engine::input::TouchPhase p) {
  return p != engine::input::TouchPhase::Ended && p != engine::input::TouchPhase::Canceled;
}

// The shortest way round from one angle to another, in -180..180.
float AngleDelta(float from, float to) {
  // fmod keeps the sign of its input, so both corrections are needed: from 350 to 10 gives -340,
  // then +20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

void StrategyCamera::OnStart() {
  // Makes Settle jump straight to the wished view instead of easing from old values.
  placed_ = false;
  Settle(0.0f);
}

void StrategyCamera::OnEnable() {
  // Fingers and buttons held while the view was away belong to whatever they were pressed on.
  controlFingers_.clear();
  // Blocks mouse drags until the buttons are up or a new press lands off the UI.
  mouseOnControl_ = true;
  // Matches no finger count, so the first frame with fingers only records measures.
  lastTouchCount_ = -1;
}

void StrategyCamera::OnLateFrame() {
  ReadInput();
  Settle(runtime().time().unscaledDeltaTime());
}

void StrategyCamera::SetTarget(SceneObject* object) { target = object; }

void StrategyCamera::ResetTarget() {
  target.Reset();
  // Takes the eased focus, so the view stops where it is instead of gliding on to the target.
  focus = focusNow_;
}

void StrategyCamera::Orbit(Vector2 pixels) {
  // The scene turns with the finger.
  yaw = common::Repeat360(yaw - pixels.x * orbitDegreesPerPixel);
  pitch -= pixels.y * orbitDegreesPerPixel;
  ClampWishes();
}

void StrategyCamera::Zoom(float factor) {
  // The negated test also rejects NaN, which a plain "factor <= 0" would let through.
  if (!(factor > 0.0f) || !std::isfinite(factor)) return;
  distance *= factor;
  ClampWishes();
}

void StrategyCamera::Pan(Vector2 pixels) {
  if (pixels.x == 0.0f && pixels.y == 0.0f) return;
  // Has to precede the focus change below, because ResetTarget overwrites focus.
  if (target) ResetTarget();
  const Quaternion heading = Quaternion::Euler({0.0f, yawNow_, 0.0f});
  const Vector3 right = heading * Vector3::Right();
  const Vector3 ahead = heading * Vector3::Forward();
  const float perPixel = UnitsPerPixel();
  // A pixel up the screen covers more ground the flatter the view.
  const float sine = std::max(0.25f, std::sin(pitchNow_ * common::kDegToRad));
  // At a pitch of 30 the sine is 0.5 and a vertical pixel counts double; the 0.25 floor caps this
  // at four times.
  focus = focus - right * (pixels.x * perPixel) - ahead * (pixels.y * perPixel / sine);
}

float StrategyCamera::UnitsPerPixel() const {
  float fov = 60.0f;
  float height = 720.0f;
  if (auto* cam = GetComponent<render::Camera>()) {
    fov = cam->fieldOfView;
    if (cam->pixelHeight() > 0) height = static_cast<float>(cam->pixelHeight());
  }
  // Height of the view at the focus divided by its pixels: distance 10 and 60 degrees over 720
  // pixels give about 0.016 units.
  return 2.0f * distanceNow_ * std::tan(fov * 0.5f * common::kDegToRad) / height;
}

void StrategyCamera::ClampWishes() {
  // Sorted because std::clamp is undefined when the lower limit exceeds the upper.
  const float pLo = std::min(minPitch, maxPitch), pHi = std::max(minPitch, maxPitch);
  const float dLo = std::max(0.01f, std::min(minDistance, maxDistance)), dHi = std::max(dLo, std::max(minDistance, maxDistance));
  if ((minPitch > maxPitch || minDistance > maxDistance) && !reportedBadLimits_) {
    log().Warning("StrategyCamera on '" + object().name() + "': a lower limit is above its upper limit; the two are taken the other way round");
    reportedBadLimits_ = true;
  }
  // NaN would pass through std::clamp unchanged, so non-finite wishes are replaced first.
  if (!std::isfinite(pitch)) pitch = pHi;
  if (!std::isfinite(distance)) distance = dHi;
  if (!std::isfinite(yaw)) yaw = 0.0f;
  pitch = std::clamp(pitch, pLo, pHi);
  distance = std::clamp(distance, dLo, dHi);
}

void StrategyCamera::ReadInput() {
  auto* input = runtime().Service<input::Input>();
  if (!input) return;
  auto* ui = runtime().Service<ui::UiService>();

  // Touches: a finger that lands on a control stays the control's until it lifts.
  std::vector<Vector2> free, freeDelta;
  for (const input::Touch& t : input->touches()) {
    auto owned = std::find(controlFingers_.begin(), controlFingers_.end(), t.fingerId);
    if (t.phase == input::TouchPhase::Began && ui && ui->IsFingerOverUI(t.fingerId) && owned == controlFingers_.end()) {
      controlFingers_.push_back(t.fingerId);
      // push_back may invalidate iterators, so this one is taken afresh for the checks below.
      owned = controlFingers_.end() - 1;
    }
    if (!Live(t.phase)) {
      // Forgetting the id lets a later finger with the same number start free.
      if (owned != controlFingers_.end()) controlFingers_.erase(owned);
      continue;
    }
    if (owned != controlFingers_.end()) continue;
    free.push_back(t.position);
    freeDelta.push_back(t.deltaPosition);
  }
  const int n = static_cast<int>(free.size());
  if (n >= 2) {
    const float pinch = Vector2::Distance(free[0], free[1]);
    const Vector2 mid = (free[0] + free[1]) * 0.5f;
    // A frame that adds or lifts a finger only takes the new measures.
    if (n == lastTouchCount_) {
      // Fingers spreading from 100 to 200 pixels give 0.5 and halve the distance; the 1 pixel
      // floor avoids extreme ratios.
      if (pinch > 1.0f && lastPinch_ > 1.0f) Zoom(lastPinch_ / pinch);
      Pan(mid - lastMid_);
    }
    lastPinch_ = pinch;
    lastMid_ = mid;
  } else if (n == 1 && n == lastTouchCount_) {
    // Going from two fingers to one skips a frame here, so the remaining finger causes no jump.
    Orbit(freeDelta[0]);
  }
  lastTouchCount_ = n;
  // Leaving here also skips the wheel and the keys.
  if (input->touchCount() > 0) return;  // the first finger also holds the pointer button

  // Mouse.
  const bool anyPressed = input->PointerPressed(0) || input->PointerPressed(1) || input->PointerPressed(2);
  const bool anyHeld = input->PointerHeld(0) || input->PointerHeld(1) || input->PointerHeld(2);
  // Decided only on a press, so a drag begun on a control stays off the view after leaving it.
  if (anyPressed) mouseOnControl_ = ui && ui->IsPointerOverUI();
  if (!anyHeld && !anyPressed) mouseOnControl_ = false;
  if (!mouseOnControl_) {
    const Vector2 d = input->pointerDelta();
    if (input->PointerHeld(2)) Pan(d);
    else if (input->PointerHeld(0) || input->PointerHeld(1)) Orbit(d);
  }
  const float wheel = input->wheelDelta().y;
  // With 0.1 per notch, +1 gives 0.9 and -1 gives 1 / 0.9, so opposite notches cancel. The clamp
  // keeps the base at 0.1 or more.
  if (wheel != 0.0f && !(ui && ui->IsPointerOverUI())) Zoom(std::pow(1.0f - std::clamp(zoomPerNotch, 0.0f, 0.9f), wheel));

  // Keys.
  const float dt = runtime().time().unscaledDeltaTime();
  using input::Key;
  auto held = [&](Key a, Key b) { return input->KeyHeld(a) || input->KeyHeld(b) ? 1.0f : 0.0f; };
  const float x = held(Key::D, Key::RightArrow) - held(Key::A, Key::LeftArrow);
  const float z = held(Key::W, Key::UpArrow) - held(Key::S, Key::DownArrow);
  if (x != 0.0f || z != 0.0f) {
    if (target) ResetTarget();
    const Quaternion heading = Quaternion::Euler({0.0f, yawNow_, 0.0f});
    // Scaling by distance keeps the apparent speed similar at every zoom.
    focus = focus + (heading * Vector3{x, 0.0f, z}) * (keyPanSpeed * distanceNow_ * dt);
  }
  const float turn = (input->KeyHeld(Key::E) ? 1.0f : 0.0f) - (input->KeyHeld(Key::Q) ? 1.0f : 0.0f);
  if (turn != 0.0f) yaw = common::Repeat360(yaw + turn * keyTurnSpeed * dt);
}

void StrategyCamera::Settle(float seconds) {
  ClampWishes();
  if (SceneObject* t = target.get()) focus = t->transform().position();
  // Exponential easing does not depend on frame rate: sharpness 10 over 0.1 s closes 63% of the
  // gap, in one step or several.
  const float k = (!placed_ || sharpness <= 0.0f) ? 1.0f : 1.0f - std::exp(-sharpness * std::max(0.0f, seconds));
  if (!placed_) {
    focusNow_ = focus;
    yawNow_ = yaw;
    pitchNow_ = pitch;
    distanceNow_ = distance;
    placed_ = true;
  } else {
    focusNow_ = Vector3::LerpUnclamped(focusNow_, focus, k);
    yawNow_ = common::Repeat360(yawNow_ + AngleDelta(yawNow_, yaw) * k);
    pitchNow_ += (pitch - pitchNow_) * k;
    distanceNow_ += (distance - distanceNow_) * k;
  }
  Place();
}

void StrategyCamera::Place() {
  const Quaternion rotation = Quaternion::Euler({pitchNow_, yawNow_, 0.0f});
  // Stepping back along the view direction keeps the focus in the centre of the picture.
  transform().SetPositionAndRotation(focusNow_ - rotation * Vector3::Forward() * distanceNow_, rotation);
}

}  // namespace engine::rig
