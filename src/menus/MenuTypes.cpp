#include "menus/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "menus/SettingsManager.h"
#include "menus/loadvele.h"

namespace menus {

void RegisterMenuTypes(engine::TypeRegistry& registry) {
  registry.Register<SettingsManager>("SettingsManager");
  registry.Register<loadvele>("loadvele");
}

}  // namespace menus
