#pragma once
// Two entry points for slow motion: one enters it (bound to scene controls), one returns to
// normal speed (the explosion gun calls it after each hit). Neither touches the fixed step.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class TimeManager1 : public engine::Component {
 public:
  float slowdownLength = 2.0f;  // seconds; only Slowmotion uses it

  // Time scale 0.2 plus this frame's real time over slowdownLength, clamped to 0..1.
  void Slowmotion();
  // Time scale back to 1.
  void DoSlowmotion();

  static void Describe(engine::TypeBuilder<TimeManager1>& t) {
    t.Field("slowdownLength", &TimeManager1::slowdownLength);
    t.Operation("Slowmotion", &TimeManager1::Slowmotion);
    t.Operation("DoSlowmotion", &TimeManager1::DoSlowmotion);
  }
};

}  // namespace timecontrol
