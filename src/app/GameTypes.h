#pragma once
namespace engine { class TypeRegistry; }

namespace app {

// The one list of every component type the game's scenes may name. Each engine service and
// game subsystem adds its own explicit list here.
void RegisterAllTypes(engine::TypeRegistry& registry);

}  // namespace app
