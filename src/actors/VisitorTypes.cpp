/*
 * Enters `GameManager` and `Guest` in the type registry, each under its own class name.
 */
#include "actors/GameManager.h"
#include "actors/Guest.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

// Shop visitors.
void RegisterVisitorTypes(engine::TypeRegistry& registry) {
  registry.Register<GameManager>("GameManager");
  registry.Register<Guest>("Guest");
}

}  // namespace actors
