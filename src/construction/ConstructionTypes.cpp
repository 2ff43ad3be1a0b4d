#include "construction/ConstructionTypes.h"

#include "engine/core/TypeRegistry.h"

namespace construction {

void RegisterConstructionTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace construction
