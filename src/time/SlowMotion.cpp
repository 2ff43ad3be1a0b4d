#include "time/SlowMotion.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace timecontrol {

void SlowMotion::OnFrame() {
  if (!enableSloMo) return;
  auto* input = runtime().Service<engine::input::Input>();
  const bool held = input && input->PointerHeld(0);
  auto& clock = runtime().time();
  const float scale = held ? 0.25f : 1.0f;
  clock.SetTimeScale(scale);
  clock.SetFixedDeltaTime(scale * 0.01f);
}

}  // namespace timecontrol
