/*
 * Passes game code's questions about the pointer to the runtime's UI service and registers this
 * component there while it is enabled; with no service, nothing is registered and the answers are
 * false.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiService.h"

namespace engine::ui {

// Looked up anew on each call, so no service pointer is kept here.
UiService* EventSystem::Service() const { return runtime().Service<UiService>(); }

void EventSystem::OnEnable() {
  if (UiService* s = Service()) s->Track(this, true);
}
void EventSystem::OnDisable() {
  if (UiService* s = Service()) s->Track(this, false);
}

bool EventSystem::IsPointerOverUI() const {
  const UiService* s = Service();
  return s && s->IsPointerOverUI();
}

bool EventSystem::IsPointOverUI(common::Vector2 screenPoint) const {
  const UiService* s = Service();
  return s && s->IsPointOverUI(screenPoint);
}

bool EventSystem::IsFingerOverUI(int fingerId) const {
  const UiService* s = Service();
  return s && s->IsFingerOverUI(fingerId);
}

}  // namespace engine::ui
