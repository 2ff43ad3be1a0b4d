#pragma once
// The world's physics as the player can change it:
//   Gravity: two entry points for on-screen controls; Example() pulls weakly upwards,
//     Exampleoff() pulls down harder than the usual 9.81.
//   BasicSimulation: steps the physics by hand, in whole fixed steps of the frame time it has
//     gathered, when the scene has turned automatic stepping off (PhysicsStepping); otherwise idle.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

class Gravity : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Gravity>& t) {
    t.Operation("Example", &Gravity::Example).Operation("Exampleoff", &Gravity::Exampleoff);
  }

  void Example();
  void Exampleoff();

  static constexpr common::Vector3 kUp{0, 1, 0};
  static constexpr common::Vector3 kDown{0, -15, 0};
};

class BasicSimulation : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<BasicSimulation>&) {}

  void OnFrame() override;

  float pendingTime() const { return timer; }

 private:
  float timer = 0.0f;  // frame time not yet simulated
};

}  // namespace destruction
