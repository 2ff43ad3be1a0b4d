#include "engine/core/TypeRegistry.h"

namespace actors {

// Teleports, scares, animation and sound triggers.
void RegisterTriggerTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace actors
