#include "engine/core/TypeRegistry.h"

namespace actors {

// Enemy and player figures.
void RegisterFigureTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace actors
