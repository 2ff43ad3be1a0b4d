#pragma once
// Drives the first-person walker on its object from the on-screen stick and, on a desktop, from
// the "Horizontal" and "Vertical" axes (W A S D and the arrows): the two add up to at most a
// full run.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Joystick.h"

namespace camera {

class FirstPersonWalker;

class WalkerInput : public engine::Component {
 public:
  engine::Handle<engine::ui::Joystick> joystick;

  static void Describe(engine::TypeBuilder<WalkerInput>& t) { t.Field("joystick", &WalkerInput::joystick); }

  void OnFrame() override;

 private:
  engine::Handle<FirstPersonWalker> walker_;
};

}  // namespace camera
