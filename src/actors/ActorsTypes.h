#pragma once
namespace engine {
class TypeRegistry;
}

namespace actors {

// Every component of this subsystem, by the names scene files use.
void RegisterActorsTypes(engine::TypeRegistry& registry);

}  // namespace actors
