#pragma once
namespace engine {
class TypeRegistry;
}

namespace destruction {

// FragmentSplit, DWGPhysicsCheck, DWGColliderEnabler.
void RegisterDestructionTypes(engine::TypeRegistry& registry);

}  // namespace destruction
