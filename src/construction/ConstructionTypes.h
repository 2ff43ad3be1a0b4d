#pragma once
namespace engine {
class TypeRegistry;
}

namespace construction {

// Every component of this subsystem, by the names scene files use.
void RegisterConstructionTypes(engine::TypeRegistry& registry);

}  // namespace construction
