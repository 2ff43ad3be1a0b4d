#include "engine/ui/Joystick.h"

#include <algorithm>

namespace engine::ui {

void Joystick::Laid(const ScreenRect& restBase, bool ownRing, float screenHeight, float scale) {
  // While pressed, a moved ring is not its rest place.
  baseRadius_ = ownRing && kind == JoystickKind::Variable ? std::max(baseSize, 0.0f) * 0.5f * scale
                                                           : std::min(restBase.width, restBase.height) * 0.5f;
  screenHeight_ = screenHeight;
  scale_ = scale;
  if (!pressed()) baseCentre_ = restCentre_ = restBase.centre();
}

void Joystick::Track(common::Vector2 p) {
  if (!(baseRadius_ > 0.0f)) {
    direction_ = {};
    return;
  }
  const float range = std::max(handleRange, 0.0f);
  // Screen y grows downwards; the direction's y grows upwards.
  common::Vector2 d{(p.x - baseCentre_.x) / baseRadius_, (baseCentre_.y - p.y) / baseRadius_};
  if (d.Magnitude() > 1.0f) d = d.Normalized();
  direction_ = d.Magnitude() < deadZone ? common::Vector2{} : d;
  if (RectLayout* knob = handle.get()) {
    if (!handleRestKnown_) {
      handleRest_ = knob->position;
      handleRestKnown_ = true;
    }
    // A knob inside a ring moves with the ring; a knob on the joystick itself follows the base.
    const common::Vector2 shift = background ? common::Vector2{} : BaseShift();
    knob->position = handleRest_ + shift + d * (range * baseRadius_ / Scale());
  }
  if (RectLayout* ring = background.get()) {
    if (!backgroundRestKnown_) {
      backgroundRest_ = ring->position;
      backgroundRestKnown_ = true;
    }
    ring->position = backgroundRest_ + BaseShift();
  }
}

common::Vector2 Joystick::BaseShift() const {
  const common::Vector2 d = baseCentre_ - restCentre_;
  return common::Vector2{d.x, -d.y} * (1.0f / Scale());
}

void Joystick::Rest() {
  pointer_ = kNoPointer;
  direction_ = {};
  baseCentre_ = restCentre_;
  if (RectLayout* knob = handle.get(); knob && handleRestKnown_) knob->position = handleRest_;
  if (RectLayout* ring = background.get(); ring && backgroundRestKnown_) ring->position = backgroundRest_;
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  if (pressed()) return;  // a second finger on the same stick is ignored
  pointer_ = e.pointerId;
  const common::Vector2 p{e.position.x, screenHeight_ - e.position.y};
  if (kind == JoystickKind::Variable) baseCentre_ = p;
  Track(p);
}

void Joystick::OnDrag(const PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  Track({e.position.x, screenHeight_ - e.position.y});
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  Rest();
}

void Joystick::OnDisable() { Rest(); }

}  // namespace engine::ui
