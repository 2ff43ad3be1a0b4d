/*
 * Scales the engine's frame time and time scale by one factor shared across the program.
 */
#include "time/NewBehaviourScript1.h"

#include "engine/core/Runtime.h"

namespace timecontrol {

// 1 leaves engine time unchanged; at 0.5 a frame of 0.02 seconds counts as 0.01.
float NewBehaviourScript1::LocalTimeScale = 1.0f;

float NewBehaviourScript1::deltaTime(const engine::Runtime& runtime) {
  return runtime.time().deltaTime() * LocalTimeScale;
}

float NewBehaviourScript1::TimeScale(const engine::Runtime& runtime) {
  return runtime.time().timeScale() * LocalTimeScale;
}

}  // namespace timecontrol
