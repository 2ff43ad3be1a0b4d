#pragma once
namespace engine {
class TypeRegistry;
}

namespace BuildSystem {

// Every component of this subsystem, by the names scene files use.
void RegisterBuildingTypes(engine::TypeRegistry& registry);

}  // namespace BuildSystem
