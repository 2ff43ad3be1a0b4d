/*
 * Each fixed step either records one pose or plays one back, as isRewinding says. Starting and
 * stopping change only that flag and the body's kinematic state, so a rewind stopped halfway keeps
 * its older samples and recording continues on top of them. The window length is cached until the
 * record time or the fixed step changes. OnStart must run before the first step, because recording
 * and playback use the cached pointers unchecked.
 */
#include "time/TimeBody1.h"

#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace timecontrol {

std::optional<int64_t> TimeBody1::WindowSteps(float recordTime, float fixedStep) {
  const float q = recordTime / fixedStep;  // 32-bit, as the window has always been computed
  // A step of 0 gives infinity or NaN and is refused here; 5 s over 0.02 s gives 250.
  if (!std::isfinite(q) || q > static_cast<float>(kMaxWindow)) return std::nullopt;
  // Ties to even (2.5 -> 2, 3.5 -> 4), whatever rounding mode the process is in.
  float whole = std::floor(q);
  const float rest = q - whole;
  // Compared with 0 and not 1 because fmod keeps the sign: -2.5 floors to -3, fmod gives -1, and
  // the result is the even -2.
  if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
  return static_cast<int64_t>(whole);
}

void TimeBody1::OnStart() {
  pointsInTime = RewindHistory();
  own_ = &transform();
  clock_ = &runtime().time();
  rb = GetComponent<engine::physics::RigidBody>();
  if (!rb) log().Warning("TimeBody1 on " + object().name() + " has no RigidBody to switch; it rewinds its transform only");
}

void TimeBody1::OnFixedStep() {
  if (isRewinding)
    Rewind();
  else
    Record();
}

void TimeBody1::StartRewind() {
  isRewinding = true;
  if (auto* body = rb.get()) body->SetKinematic(true);
}

void TimeBody1::StopRewind() {
  isRewinding = false;
  if (auto* body = rb.get()) body->SetKinematic(false);
}

void TimeBody1::TimeBack() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  if (input->PointerPressed(0)) StartRewind();
  // Tested second, so if both inputs arrive in one frame the stop wins.
  if (input->KeyReleased(engine::input::Key::Return)) StopRewind();
}

void TimeBody1::WarnOnce(const char* what) {
  if (warned_) return;
  warned_ = true;
  log().Warning("TimeBody1 on " + object().name() + ": a record time of " + std::to_string(recordTime) +
                " s over a fixed step of " + std::to_string(runtime().time().fixedDeltaTime()) + " s " + what);
}

void TimeBody1::Record() {
  const float step = clock_->fixedDeltaTime();
  if (recordTime != windowFor_[0] || step != windowFor_[1]) Rewindow(step);
  if (!window_) return;
  // Dropping before the push holds the size steady: with a window of 250 the history fills to 251
  // samples, then loses one for each one gained.
  if (!pointsInTime.empty() && static_cast<float>(pointsInTime.size()) > windowAsFloat_) pointsInTime.PopBack();
  pointsInTime.PushFront(PointInTime(own_->position(), own_->rotation()));
}

void TimeBody1::Rewindow(float step) {
  windowFor_[0] = recordTime;
  windowFor_[1] = step;
  window_ = WindowSteps(recordTime, step);
  if (!window_) {
    WarnOnce("is more history than can be kept; nothing is recorded");
    return;
  }
  const int64_t n = *window_;
  if (n <= 0) WarnOnce("leaves no window; only the latest pose is kept");
  windowAsFloat_ = static_cast<float>(n);
  // Room for the whole window now, so recording never allocates once it is full.
  pointsInTime.Reserve(static_cast<std::size_t>(n < 0 ? 1 : n + 1));
}

void TimeBody1::Rewind() {
  if (pointsInTime.empty()) {
    StopRewind();
    return;
  }
  // The reference outlives the pop, which only moves the head; the slot is not overwritten before
  // a later PushFront.
  const PointInTime& p = pointsInTime.PopFront();
  own_->SetPositionAndRotation(p.position, p.rotation);
}

}  // namespace timecontrol
