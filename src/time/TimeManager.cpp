/*
 * Stopping only raises a flag for the bodies to notice, while continuing lowers it and calls the
 * bodies directly.
 */
#include "time/TimeManager.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "time/TimeBody.h"

namespace timecontrol {

void TimeManager::StopTime() { TimeIsStopped = true; }

void TimeManager::ContinueTime() {
  TimeIsStopped = false;
  for (TimeBody* body : runtime().FindObjectsOfType<TimeBody>())
    if (body->isActiveAndEnabled())
      if (auto* own = body->object().GetComponent<TimeBody>()) own->ContinueTime();
}

TimeManager* TimeManager::Find(engine::Runtime& runtime) {
  engine::SceneObject* o = runtime.FindWithTag("TimeManager");
  // Null also when the tagged object lacks the component, so callers must check the result.
  return o ? o->GetComponent<TimeManager>() : nullptr;
}

}  // namespace timecontrol
