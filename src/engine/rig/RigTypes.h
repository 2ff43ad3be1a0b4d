/*
 * Declares the rig component registration, needing only a forward-declared registry.
 */
#pragma once
namespace engine {
class TypeRegistry;
}

namespace engine::rig {

// StrategyCamera.
void RegisterRigTypes(TypeRegistry& registry);

}  // namespace engine::rig
