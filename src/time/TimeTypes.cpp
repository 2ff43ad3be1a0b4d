/*
 * Ties each component class of the subsystem to the string by which the registry knows it. Scene
 * files use those strings, so changing one breaks the scenes that mention it, while a class can be
 * renamed freely if its string stays. A new component needs its header included above and a line
 * here.
 */
#include "time/TimeTypes.h"

#include "engine/core/TypeRegistry.h"
#include "time/NewBehaviourScript1.h"
#include "time/Pause.h"
#include "time/PauseController.h"
#include "time/SlowMotion.h"
#include "time/TimeBody.h"
#include "time/TimeBody1.h"
#include "time/TimeLabControls.h"
#include "time/TimeManager.h"
#include "time/TimeManager1.h"
#include "time/TimeScale.h"

namespace timecontrol {

void RegisterTimeTypes(engine::TypeRegistry& registry) {
  registry.Register<TimeManager1>("TimeManager1");
  registry.Register<TimeBody1>("TimeBody1");
  registry.Register<SlowMotion>("SlowMotion");
  registry.Register<TimeScale>("TimeScale");
  registry.Register<TimeManager>("TimeManager");
  registry.Register<TimeBody>("TimeBody");
  registry.Register<NewBehaviourScript1>("NewBehaviourScript1");
  registry.Register<Pause>("Pause");
  registry.Register<PauseController>("PauseController");
  registry.Register<TimeLabControls>("TimeLabControls");
}

}  // namespace timecontrol
