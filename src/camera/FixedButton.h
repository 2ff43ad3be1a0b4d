#pragma once
// An on-screen button that says whether it is being held down. Other code (or a scene's
// script) reads `Pressed` each frame; the button itself does nothing else.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"

namespace camera {

class FixedButton : public engine::Component, public engine::ui::PointerHandler {
 public:
  // True between a pointer press on the control and the end of that press; a press and a
  // release within one frame leave it false. Set by the pointer only, so not a scene field.
  bool Pressed = false;

  void OnPointerDown(const engine::ui::PointerEventData&) override { Pressed = true; }
  void OnPointerUp(const engine::ui::PointerEventData&) override { Pressed = false; }

  static void Describe(engine::TypeBuilder<FixedButton>&) {}
};

}  // namespace camera
