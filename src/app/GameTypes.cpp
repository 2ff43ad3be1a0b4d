#include "app/GameTypes.h"

#include "app/DemoComponents.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
  RegisterDemoTypes(registry);
  engine::physics::RegisterPhysicsTypes(registry);
}

}  // namespace app
