#include "engine/core/TypeRegistry.h"

namespace actors {

// Shop visitors.
void RegisterVisitorTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace actors
