/*
 * Polls a button each frame and, on a press, flips the clock's scale and fixed step together.
 */
#include "time/TimeScale.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace timecontrol {

void TimeScale::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input || !input->ButtonPressed("Mouse0")) return;
  auto& clock = runtime().time();
  // The clock itself holds the toggle's state: 1 goes to 0.7 with a step of 0.014 s, and 0.25 goes
  // to 1 with 0.02 s.
  const float scale = clock.timeScale() == 1.0f ? 0.7f : 1.0f;
  clock.SetTimeScale(scale);
  clock.SetFixedDeltaTime(scale * 0.02f);
}

}  // namespace timecontrol
