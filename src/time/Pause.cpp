/*
 * Entering the volume as the player sets a deadline and stops scaled time; the frame hook then
 * polls that deadline and restores normal speed.
 */
#include "time/Pause.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace timecontrol {

void Pause::OnTriggerEnter(engine::physics::Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  paused = true;
  // Measured in real time because scaled time stands still at scale 0: entering at 12.0 s ends the
  // pause at 17.0 s.
  pauseUntil = runtime().time().realtimeSinceStartup() + kSeconds;
  runtime().time().SetTimeScale(0.0f);
}

void Pause::OnFrame() {
  if (paused) CheckPause();
}

void Pause::CheckPause() {
  if (runtime().time().realtimeSinceStartup() < pauseUntil) return;
  runtime().time().SetTimeScale(1.0f);
  paused = false;
}

}  // namespace timecontrol
