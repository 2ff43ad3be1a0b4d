#pragma once
// Hands the on-screen movement joystick's direction to the first-person walker on the same
// object, every frame, unchanged.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Joystick.h"

namespace camera {
class FirstPersonWalker;
}

namespace weapons {

class MyScript : public engine::Component {
 public:
  engine::Handle<engine::ui::Joystick> MoveJoystick;

  static void Describe(engine::TypeBuilder<MyScript>& t) { t.Field("MoveJoystick", &MyScript::MoveJoystick); }

  void OnFrame() override;

 private:
  engine::Handle<camera::FirstPersonWalker> walker_;
};

}  // namespace weapons
