#pragma once
// A rigid body that stop time freezes: on the first frame in which the scene's TimeManager
// says time is stopped it remembers its linear velocity, stands still and turns kinematic;
// when time continues it is simulated again and given that velocity back. For its first
// `TimeBeforeAffected` seconds of scaled time it ignores stop time.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"

namespace timecontrol {

class TimeManager;

class TimeBody : public engine::Component {
 public:
  float TimeBeforeAffected = 0.0f;

  static void Describe(engine::TypeBuilder<TimeBody>& t) {
    t.Field("TimeBeforeAffected", &TimeBody::TimeBeforeAffected).Operation("ContinueTime", &TimeBody::ContinueTime);
  }

  // Simulated again, with the velocity recorded at the last freeze (zero if never frozen).
  void ContinueTime();

  bool isStopped() const { return IsStopped; }
  bool canBeAffected() const { return CanBeAffected; }

  void OnStart() override;
  void OnFrame() override;

 private:
  engine::Handle<TimeManager> timemanager;
  engine::Handle<engine::physics::RigidBody> rb;
  common::Vector3 recordedVelocity;
  float recordedMagnitude = 0.0f;
  float TimeBeforeAffectedTimer = 0.0f;
  bool CanBeAffected = false;
  bool IsStopped = false;
};

}  // namespace timecontrol
