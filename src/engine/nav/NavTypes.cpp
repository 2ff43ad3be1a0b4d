/*
 * Makes the navigation components known to a type registry by name and gives a runtime its
 * navigation service.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavService.h"

namespace engine::nav {

void RegisterNavTypes(TypeRegistry& registry) {
  registry.Register<NavAgent>("NavAgent");
  registry.Register<NavMeshSource>("NavMeshSource");
}

// A repeated call finds the service already there and adds no second one.
void InstallNav(Runtime& rt) { EnsureNavService(rt); }

}  // namespace engine::nav
