#pragma once
// Whether the physics world steps by itself. The project's value is "autoSimulation" in
// content/config/physics.json (missing file or member: on); every scene load starts from it.
// A scene that wants to step by hand carries a PhysicsStepping with `autoSimulation` off; its
// creation hook turns the world's automatic stepping off for that scene only.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Runtime;
}

namespace engine::physics {

// The project's value, read from config/physics.json. A bad file is logged and reads as on.
bool ReadProjectAutoSimulation(Runtime& runtime);

class PhysicsStepping : public Component {
 public:
  bool autoSimulation = true;

  static void Describe(TypeBuilder<PhysicsStepping>& t) { t.Field("autoSimulation", &PhysicsStepping::autoSimulation); }

  void OnCreate() override;
};

}  // namespace engine::physics
