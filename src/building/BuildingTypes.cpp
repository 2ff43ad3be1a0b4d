/*
 * Binds each component type of the building subsystem to the string name under which the registry
 * knows it.
 */
#include "building/BuildingTypes.h"

#include "building/BuildHistory.h"
#include "building/BuildSlots.h"
#include "building/BuildSlotsScreen.h"
#include "building/BuilderUI.h"
#include "building/ExternalCalls.h"
#include "building/ObjectPlacer.h"
#include "building/ObjectRemover.h"
#include "building/ObjectSelector.h"
#include "building/PlayerController.h"
#include "engine/core/TypeRegistry.h"

namespace BuildSystem {

// The names are what scene files refer to, so renaming a class must leave its string alone or
// existing scenes no longer match. ExternalCalls lives in the global namespace and is found from
// here by ordinary outward lookup.
void RegisterBuildingTypes(engine::TypeRegistry& registry) {
  registry.Register<ObjectPlacer>("ObjectPlacer");
  registry.Register<PivotHelper>("PivotHelper");
  registry.Register<ObjectRemover>("ObjectRemover");
  registry.Register<ObjectSelector>("ObjectSelector");
  registry.Register<BuilderUI>("BuilderUI");
  registry.Register<BuilderObjectUI>("BuilderObjectUI");
  registry.Register<PlayerController>("PlayerController");
  registry.Register<ExternalCalls>("ExternalCalls");
  registry.Register<BuildHistory>("BuildHistory");
  registry.Register<BuildSlots>("BuildSlots");
  registry.Register<BuildSlotsScreen>("BuildSlotsScreen");
}

}  // namespace BuildSystem
