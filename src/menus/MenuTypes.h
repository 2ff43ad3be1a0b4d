#pragma once
namespace engine { class TypeRegistry; }

namespace menus {

// Every component of the menus, settings and saved state, by the names scene files use.
void RegisterMenuTypes(engine::TypeRegistry& registry);

}  // namespace menus
