/*
 * Freezes and releases one rigid body around a flag that it polls on the manager. OnStart looks up
 * both and loads the grace timer; OnFrame counts that down and then freezes the body once. The
 * release is not polled: ContinueTime has to be called.
 */
#include "time/TimeBody.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "time/TimeManager.h"

namespace timecontrol {

void TimeBody::OnStart() {
  rb = GetComponent<engine::physics::RigidBody>();
  timemanager = TimeManager::Find(runtime());
  TimeBeforeAffectedTimer = TimeBeforeAffected;
  if (!timemanager)
    log().Warning("TimeBody on " + object().name() +
                  " finds no TimeManager on an object tagged \"TimeManager\"; it never freezes");
  if (!rb) log().Warning("TimeBody on " + object().name() + " has no RigidBody to freeze");
}

void TimeBody::OnFrame() {
  TimeBeforeAffectedTimer -= runtime().time().deltaTime();
  if (TimeBeforeAffectedTimer <= 0.0f) CanBeAffected = true;
  if (!CanBeAffected) return;
  TimeManager* manager = timemanager.get();
  // IsStopped keeps the freeze to a single frame; a second pass would record the zeroed velocity
  // over the real one.
  if (!manager || !manager->TimeIsStopped || IsStopped) return;
  auto* body = rb.get();
  if (!body) return;
  const common::Vector3 v = body->velocity();
  recordedMagnitude = v.Magnitude();
  // Kept as direction and length, with a body at rest spared a division by 0: (3, 0, 4) becomes
  // (0.6, 0, 0.8) and 5.
  recordedVelocity = recordedMagnitude > 0.0f ? v / recordedMagnitude : common::Vector3{};
  body->SetVelocity({});
  body->SetKinematic(true);
  IsStopped = true;
}

void TimeBody::ContinueTime() {
  IsStopped = false;
  auto* body = rb.get();
  if (!body) return;
  body->SetKinematic(false);
  body->SetVelocity(recordedVelocity * recordedMagnitude);
}

}  // namespace timecontrol
