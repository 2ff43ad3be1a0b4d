#pragma once
// The desktop form of the movement joystick: while the joystick rests, the "Horizontal" and
// "Vertical" axes (WASD and the arrow keys) drive the walker on the same object. It runs after
// the joystick bridge (it is added after it), so a touched joystick wins.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class KeyboardWalk : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<KeyboardWalk>&) {}
  void OnFrame() override;
};

}  // namespace weapons
