/*
 * Ties each component class of the construction kit to the string it is registered under. Scene
 * files depend on that string and not on the C++ class name, so a class can be renamed freely as
 * long as its string stays the same. A new component needs its own line here before scenes can
 * name it.
 */
#include "construction/ConstructionTypes.h"

#include "construction/ConstructionHistory.h"
#include "construction/ConstructionManager.h"
#include "construction/ConstructionObject.h"
#include "construction/ConstructionSlots.h"
#include "construction/ConstructionUI.h"
#include "construction/DemoScene.h"
#include "construction/ExampleSceneUI.h"
#include "construction/KeyboardAndMouseInput.h"
#include "construction/TouchInput.h"
#include "engine/core/TypeRegistry.h"

namespace construction {

void RegisterConstructionTypes(engine::TypeRegistry& registry) {
  registry.Register<ConstructionManager>("ConstructionManager");
  registry.Register<ConstructionObject>("ConstructionObject");
  registry.Register<ConstructionUI>("ConstructionUI");
  registry.Register<ExampleSceneUI>("ExampleSceneUI");
  registry.Register<DemoScene>("DemoScene");
  registry.Register<KeyboardAndMouseInput>("KeyboardAndMouseInput");
  registry.Register<TouchInput>("TouchInput");
  registry.Register<ConstructionHistory>("ConstructionHistory");
  registry.Register<ConstructionSlots>("ConstructionSlots");
}

}  // namespace construction
