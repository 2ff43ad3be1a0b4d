/*
 * Keeps the walker after the first successful lookup and overwrites its runAxis every frame,
 * before KeyboardWalk reads it.
 */
#include "weapons/MyScript.h"

#include "camera/FirstPersonWalker.h"
#include "engine/core/SceneObject.h"

namespace weapons {

void MyScript::OnFrame() {
  if (!walker_) walker_ = GetComponent<camera::FirstPersonWalker>();
  if (!walker_ || !MoveJoystick) return;
  walker_->runAxis = MoveJoystick->Direction();
}

}  // namespace weapons
