/*
 * Both entry points write the shared time scale once per call and keep no state of their own.
 */
#include "time/TimeManager1.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace timecontrol {

void TimeManager1::Slowmotion() {
  // Negated so that NaN is refused along with 0 and negative lengths.
  if (!(slowdownLength > 0.0f)) {
    log().Warning("TimeManager1 on " + object().name() + ": slowdownLength must be positive; the time scale is left as it is");
    return;
  }
  auto& clock = runtime().time();
  float scale = 0.2f;
  // With a length of 2 and a real frame of 0.02 s this gives 0.2 + 0.5 * 0.02 = 0.21.
  scale += (1.0f / slowdownLength) * clock.unscaledDeltaTime();
  clock.SetTimeScale(std::clamp(scale, 0.0f, 1.0f));
}

void TimeManager1::DoSlowmotion() { runtime().time().SetTimeScale(1.0f); }

}  // namespace timecontrol
