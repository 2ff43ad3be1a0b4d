/*
 * Gives a component access to its object and runtime, and passes timed calls and routines on to
 * the runtime. Most calls go through object_, so they need a component already attached to an
 * object.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }
common::Log& Component::log() const { return object_->runtime().log(); }

const std::string& Component::typeName() const {
  static const std::string unregistered = "(unregistered component)";
  return type_ ? type_->name : unregistered;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) object_->runtime().NoteHierarchyChange();
  // Before creation or after destruction only the flag changes and no hook runs.
  if (destroyed_ || !created_) return;
  if (on && object_->activeInHierarchy()) {
    // Set before the hook, so OnEnable already sees an active component and may disable it again.
    // Testing runnable_ below keeps OnDisable from running without a matching activation.
    runnable_ = true;
    OnEnable();
  } else if (!on && runnable_) {
    runnable_ = false;
    OnDisable();
  }
}

void Component::StartRoutine(Routine routine) { runtime().StartRoutine(*this, std::move(routine)); }

Component::~Component() { StopAllRoutines(); }

void Component::StopAllRoutines() {
  // Makes repeated calls harmless, including the one from the destructor.
  if (!routineToken_) return;
  routineToken_->alive = false;
  RoutineToken::Release(routineToken_);
  routineToken_ = nullptr;
}

void Component::Invoke(std::string_view operation, float delay) { runtime().ScheduleCall(*this, operation, delay, 0.0f); }

void Component::InvokeRepeating(std::string_view operation, float delay, float rate) {
  runtime().ScheduleCall(*this, operation, delay, rate);
}

void Component::CancelInvoke() { runtime().CancelCalls(*this, ""); }
void Component::CancelInvoke(std::string_view operation) { runtime().CancelCalls(*this, operation); }
bool Component::IsInvoking(std::string_view operation) const { return object_->runtime().HasCall(*this, operation); }

}  // namespace engine
