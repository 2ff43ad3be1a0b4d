#pragma once
namespace engine {
class TypeRegistry;
}

namespace destruction {

// FragmentSplit, DWGPhysicsCheck, DWGColliderEnabler; the props: DestroyGameO,
// ChatterOnCollision, TestDestructor, DestroyTrigger, deadzone, RadialRigidbodyActivation,
// RigidBodyLayer, Gravity, BasicSimulation, PropThrower, BreakApart, KeyShortcut, ObjectSwitch.
void RegisterDestructionTypes(engine::TypeRegistry& registry);

}  // namespace destruction
