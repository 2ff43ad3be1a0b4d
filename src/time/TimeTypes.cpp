#include "time/TimeTypes.h"

#include "engine/core/TypeRegistry.h"
#include "time/TimeManager1.h"

namespace timecontrol {

void RegisterTimeTypes(engine::TypeRegistry& registry) {
  registry.Register<TimeManager1>("TimeManager1");
}

}  // namespace timecontrol
