#pragma once
// An on-screen joystick: a finger pressed on it and moved off its centre gives a planar
// direction, x right and y up, of length at most 1. The fixed kind keeps its base where it is
// laid out; the variable kind moves its base to where the finger first lands inside its area
// and puts it back when the finger lifts.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

enum class JoystickKind : int { Fixed = 0, Variable = 1 };

class Joystick : public Component, public PointerHandler {
 public:
  JoystickKind kind = JoystickKind::Fixed;
  // How far the knob travels, as a fraction of the base's radius.
  float handleRange = 1.0f;
  // Directions shorter than this read as zero.
  float deadZone = 0.0f;
  // The ring and the knob (a child of the ring, when both are set); unset: the joystick's own
  // rectangle is the base and it draws a plain ring and knob itself.
  Handle<RectLayout> background;
  Handle<RectLayout> handle;
  // Diameter of the ring of a variable joystick without a ring of its own, reference pixels
  // (its own rectangle is then only the area where a finger may land).
  float baseSize = 200.0f;

  common::Vector2 Direction() const { return direction_; }
  float Horizontal() const { return direction_.x; }
  float Vertical() const { return direction_.y; }
  bool pressed() const { return pointer_ != kNoPointer; }

  // Where the base is drawn now and its radius (screen pixels, top-left origin).
  common::Vector2 baseCentre() const { return baseCentre_; }
  float baseRadius() const { return baseRadius_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Joystick>& t) {
    t.Field("kind", &Joystick::kind)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("baseSize", &Joystick::baseSize);
  }

 private:
  friend class UiService;
  static constexpr int kNoPointer = -1000;
  // Called by each layout: the base's rest place and the screen height for flipping. The ring
  // is `restBase` itself unless a variable joystick draws its own.
  void Laid(const ScreenRect& restBase, bool ownRing, float screenHeight, float scale);
  void Track(common::Vector2 screenTopLeft);
  common::Vector2 BaseShift() const;  // reference pixels, y up
  float Scale() const { return scale_ > 0.0f ? scale_ : 1.0f; }
  void Rest();

  common::Vector2 direction_;
  common::Vector2 restCentre_;
  common::Vector2 baseCentre_;
  float baseRadius_ = 0.0f;
  float screenHeight_ = 0.0f;
  float scale_ = 1.0f;
  int pointer_ = kNoPointer;
  common::Vector2 handleRest_;  // the knob's own offset as laid out in the scene
  bool handleRestKnown_ = false;
  common::Vector2 backgroundRest_;
  bool backgroundRestKnown_ = false;
};

}  // namespace engine::ui
