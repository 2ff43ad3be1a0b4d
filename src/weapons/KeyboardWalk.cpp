/*
 * Writes the raw keyboard axes into the walker's runAxis, but only when that axis is still near
 * zero once its turn in the frame comes.
 */
#include "weapons/KeyboardWalk.h"

#include "camera/FirstPersonWalker.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace weapons {

void KeyboardWalk::OnFrame() {
  auto* walker = GetComponent<camera::FirstPersonWalker>();
  auto* input = runtime().Service<engine::input::Input>();
  if (!walker || !input || walker->runAxis.Magnitude() > 1e-3f) return;
  common::Vector2 keys{input->AxisRaw("Horizontal"), input->AxisRaw("Vertical")};
  // Two keys together give (1, 1), length 1.41; cut to 1 so a diagonal is no faster.
  if (keys.Magnitude() > 1.0f) keys = keys.Normalized();
  walker->runAxis = keys;
}

}  // namespace weapons
