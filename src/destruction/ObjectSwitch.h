#pragma once
// A switch in the world: a press of the pointer on it (a tap, a click) or a bound control or key
// calling `Press` switches `target` off and on again, so whatever the target does when it is
// enabled happens once more (a RadialRigidbodyActivation there frees a frozen tower).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class SceneObject;
}

namespace destruction {

class ObjectSwitch : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> target;

  static void Describe(engine::TypeBuilder<ObjectSwitch>& t) {
    t.Field("target", &ObjectSwitch::target).Operation("Press", &ObjectSwitch::Press);
  }

  void Press();
  void OnPointerPress() override { Press(); }
};

}  // namespace destruction
