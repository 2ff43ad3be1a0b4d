#pragma once
// Makes the rigid body of its object rewindable: while not rewinding it records the object's
// pose once per physics step, keeping the last `recordTime` seconds; while rewinding it plays
// the poses back, newest first, one per step, with the body kinematic, and hands the body back
// to the simulation once the history is used up. Each object rewinds on its own.
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "time/RewindHistory.h"

namespace engine {
class Time;
class Transform;
}  // namespace engine

namespace timecontrol {

class TimeBody1 : public engine::Component {
 public:
  float recordTime = 5.0f;  // seconds of history

  static void Describe(engine::TypeBuilder<TimeBody1>& t) {
    t.Field("recordTime", &TimeBody1::recordTime)
        .Operation("StartRewind", &TimeBody1::StartRewind)
        .Operation("StopRewind", &TimeBody1::StopRewind)
        .Operation("TimeBack", &TimeBody1::TimeBack);
  }

  void StartRewind();
  void StopRewind();
  // For a control that polls once per frame: the primary pointer going down starts the rewind;
  // then, on its own, the Return key coming up stops it.
  void TimeBack();

  // The record window in physics steps: recordTime over the fixed step, rounded to the nearest
  // whole number with ties to the even one. Empty when the quotient is not a number a history
  // can hold (not finite, or more samples than kMaxWindow).
  static std::optional<int64_t> WindowSteps(float recordTime, float fixedStep);
  static constexpr int64_t kMaxWindow = 1 << 22;

  bool rewinding() const { return isRewinding; }
  const RewindHistory& history() const { return pointsInTime; }

  void OnStart() override;
  void OnFixedStep() override;

 private:
  void Record();
  void Rewind();
  void WarnOnce(const char* what);
  void Rewindow(float step);

  bool isRewinding = false;
  RewindHistory pointsInTime;
  engine::Handle<engine::physics::RigidBody> rb;
  bool warned_ = false;
  // The own object's transform and the runtime's clock, both living as long as this component:
  // kept at start because hundreds of bodies each record every step, and the lookups through
  // the object cost as much as the copy itself.
  engine::Transform* own_ = nullptr;
  const engine::Time* clock_ = nullptr;
  // The window for the last record time and step seen: the same inputs give the same window,
  // so it is worked out again only when one of them changes.
  float windowFor_[2] = {-1.0f, -1.0f};
  std::optional<int64_t> window_;
  float windowAsFloat_ = 0.0f;
};

}  // namespace timecontrol
