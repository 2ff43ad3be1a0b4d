#pragma once
namespace engine {
class TypeRegistry;
}

namespace timecontrol {

// Every component of this subsystem, by the names scene files use.
void RegisterTimeTypes(engine::TypeRegistry& registry);

}  // namespace timecontrol
