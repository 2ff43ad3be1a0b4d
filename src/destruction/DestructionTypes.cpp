#include "destruction/DestructionTypes.h"

#include "destruction/DWGPhysicsCheck.h"
#include "destruction/FragmentSplit.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

void RegisterDestructionTypes(engine::TypeRegistry& registry) {
  registry.Register<FragmentSplit>("FragmentSplit");
  registry.Register<DWGPhysicsCheck>("DWGPhysicsCheck");
  registry.Register<DWGColliderEnabler>("DWGColliderEnabler");
}

}  // namespace destruction
