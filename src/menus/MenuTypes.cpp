#include "menus/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "menus/SettingsManager.h"

namespace menus {

void RegisterMenuTypes(engine::TypeRegistry& registry) { registry.Register<SettingsManager>("SettingsManager"); }

}  // namespace menus
