/*
 * Polls the pointer button each frame and passes a press on through the event; with no event
 * system found, no press is held back.
 */
#include "weapons/FireOnPress.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "weapons/ThrowObject.h"

namespace weapons {

void FireOnPress::OnFrame() {
  if (!PrimaryPointerPressed(runtime())) return;
  if (skipOverUi)
    if (auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>(); events && events->IsPointerOverUI()) return;
  onPress.Invoke(&log());
}

}  // namespace weapons
