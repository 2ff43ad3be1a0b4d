#include "actors/ActorsTypes.h"

#include "engine/core/TypeRegistry.h"

namespace actors {

// Each group of actors registers from its own file.
void RegisterVisitorTypes(engine::TypeRegistry& registry);
void RegisterFigureTypes(engine::TypeRegistry& registry);
void RegisterTriggerTypes(engine::TypeRegistry& registry);

void RegisterActorsTypes(engine::TypeRegistry& registry) {
  RegisterVisitorTypes(registry);
  RegisterFigureTypes(registry);
  RegisterTriggerTypes(registry);
}

}  // namespace actors
