/*
 * Adds the strategy camera component to a type registry under the name "StrategyCamera".
 */
#include "engine/rig/RigTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/rig/StrategyCamera.h"

namespace engine::rig {

void RegisterRigTypes(TypeRegistry& registry) { registry.Register<StrategyCamera>("StrategyCamera"); }

}  // namespace engine::rig
