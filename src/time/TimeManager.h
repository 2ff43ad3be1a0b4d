#pragma once
// Stop time: a flag every TimeBody watches. The time scale is left alone; stopped bodies keep
// their velocity and move on with it when time continues. Its object carries the tag
// "TimeManager", by which the bodies and figures find it.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class TimeManager : public engine::Component {
 public:
  bool TimeIsStopped = false;

  static void Describe(engine::TypeBuilder<TimeManager>& t) {
    t.Field("TimeIsStopped", &TimeManager::TimeIsStopped)
        .Operation("StopTime", &TimeManager::StopTime)
        .Operation("ContinueTime", &TimeManager::ContinueTime);
  }

  // Bodies freeze on their next frame.
  void StopTime();
  // Releases every active TimeBody of the scene, frozen or not.
  void ContinueTime();

  // The TimeManager of the first object tagged "TimeManager", or null.
  static TimeManager* Find(engine::Runtime& runtime);
};

}  // namespace timecontrol
