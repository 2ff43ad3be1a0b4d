#pragma once
// A thrower whose ball is scene data: an object template (the Props scene's carries the tag
// "Destroy", which the props count hits by). Like the other throwers, `Fire` throws only in the
// frame of a press of the primary pointer button: the ball appears one unit ahead of the
// thrower, is pushed along its forward axis for one step, and is removed `lifetime` seconds of
// scaled time later.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class SceneObject;
}

namespace destruction {

class PropThrower : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> ball;
  float force = 1300.0f;
  float lifetime = 3.0f;

  static void Describe(engine::TypeBuilder<PropThrower>& t) {
    t.Field("ball", &PropThrower::ball)
        .Field("force", &PropThrower::force)
        .Field("lifetime", &PropThrower::lifetime)
        .Operation("Fire", &PropThrower::Fire)
        .Operation("Throw", &PropThrower::ThrowNow);
  }

  void Fire();
  // The throw itself, whatever the input (a key shortcut binds it); null when there is no ball
  // template.
  engine::SceneObject* Throw();

 private:
  void ThrowNow() { Throw(); }
};

}  // namespace destruction
