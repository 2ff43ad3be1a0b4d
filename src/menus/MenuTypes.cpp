#include "menus/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "menus/SaveSystemSetup.h"
#include "menus/SettingsManager.h"
#include "menus/loadvele.h"

namespace menus {

void RegisterMenuTypes(engine::TypeRegistry& registry) {
  registry.Register<SettingsManager>("SettingsManager");
  registry.Register<loadvele>("loadvele");
  registry.Register<SaveSystemSetup>("SaveSystemSetup");
}

}  // namespace menus
