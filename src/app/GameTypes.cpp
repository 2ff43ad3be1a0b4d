#include "app/GameTypes.h"

#include "app/DemoComponents.h"
#include "engine/core/TypeRegistry.h"

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
  RegisterDemoTypes(registry);
}

}  // namespace app
