#pragma once
// Freezes a brick (makes its body kinematic) once it has rested for more than two seconds of
// physics steps. Only a release, such as a ball's burst, makes it free again.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine::physics {
class RigidBody;
}

namespace destruction {

class DWGPhysicsCheck : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<DWGPhysicsCheck>&) {}

  void OnFixedStep() override;

  float restSeconds() const { return timer; }
  bool frozenThisRest() const { return sleeping; }

  static constexpr float kRestBeforeFreeze = 2.0f;

 private:
  float timer = 0.0f;
  bool sleeping = false;
  engine::Handle<engine::physics::RigidBody> body_;
};

// Switches its object's collider on when created, then removes itself. With no collider it
// stays, idle.
class DWGColliderEnabler : public engine::Component {
 public:
  void OnCreate() override;
};

}  // namespace destruction
