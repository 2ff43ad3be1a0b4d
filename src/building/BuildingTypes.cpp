#include "building/BuildingTypes.h"

#include "engine/core/TypeRegistry.h"

namespace BuildSystem {

void RegisterBuildingTypes(engine::TypeRegistry& registry) {
  (void)registry;
}

}  // namespace BuildSystem
