#pragma once
namespace engine {
class TypeRegistry;
class Runtime;
}

namespace engine::anim {

// Every component type of the animation layer.
void RegisterAnimTypes(TypeRegistry& registry);
// Installs the animation service (its property registry and file cache).
void InstallAnim(Runtime& rt);

}  // namespace engine::anim
