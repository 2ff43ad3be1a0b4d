/*
 * Enters the fragment, brick and prop components in the registry it is given, keeping no state of
 * its own. Each type is passed as a template argument together with a text name, so the headers
 * above must supply the full classes.
 */
#include "destruction/DestructionTypes.h"

#include "destruction/BodyActivation.h"
#include "destruction/DWGPhysicsCheck.h"
#include "destruction/KeyShortcut.h"
#include "destruction/ObjectSwitch.h"
#include "destruction/PropSwaps.h"
#include "destruction/PropThrower.h"
#include "destruction/RemovalZones.h"
#include "destruction/WorldPhysics.h"
#include "destruction/FragmentSplit.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

// Each string repeats its class name exactly, including the lower case of deadzone. A new
// component needs its header included above and a line here; the sound components have their own
// function.
void RegisterDestructionTypes(engine::TypeRegistry& registry) {
  registry.Register<FragmentSplit>("FragmentSplit");
  registry.Register<DWGPhysicsCheck>("DWGPhysicsCheck");
  registry.Register<DWGColliderEnabler>("DWGColliderEnabler");
  registry.Register<DestroyGameO>("DestroyGameO");
  registry.Register<ChatterOnCollision>("ChatterOnCollision");
  registry.Register<TestDestructor>("TestDestructor");
  registry.Register<DestroyTrigger>("DestroyTrigger");
  registry.Register<deadzone>("deadzone");
  registry.Register<RadialRigidbodyActivation>("RadialRigidbodyActivation");
  registry.Register<RigidBodyLayer>("RigidBodyLayer");
  registry.Register<Gravity>("Gravity");
  registry.Register<BasicSimulation>("BasicSimulation");
  registry.Register<PropThrower>("PropThrower");
  registry.Register<BreakApart>("BreakApart");
  registry.Register<KeyShortcut>("KeyShortcut");
  registry.Register<ObjectSwitch>("ObjectSwitch");
}

}  // namespace destruction
