/*
 * Polls the pointer and writes scale and step as a pair: held gives 0.25 and 0.0025 s, released 1
 * and 0.01 s.
 */
#include "time/SlowMotion.h"

#include "engine/core/Runtime.h"
#include "engine/input/PointerPress.h"

namespace timecontrol {

void SlowMotion::OnFrame() {
  // While disabled it writes nothing, so the last values stay until something else changes them.
  if (!enableSloMo) return;
  const bool held = engine::input::PrimaryPointerHeld(runtime());
  auto& clock = runtime().time();
  const float scale = held ? 0.25f : 1.0f;
  clock.SetTimeScale(scale);
  clock.SetFixedDeltaTime(scale * 0.01f);
}

}  // namespace timecontrol
