#include "actors/Enemy.h"
#include "actors/Player.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

// Enemy and player figures.
void RegisterFigureTypes(engine::TypeRegistry& registry) {
  registry.Register<Enemy>("Enemy");
  registry.Register<Player>("Player");
}

}  // namespace actors
