#pragma once
namespace engine {
class TypeRegistry;
class Runtime;
}

namespace engine::nav {

// Every component type of the navigation layer.
void RegisterNavTypes(TypeRegistry& registry);
// Installs the navigation service (the mesh is built at each scene load).
void InstallNav(Runtime& rt);

}  // namespace engine::nav
