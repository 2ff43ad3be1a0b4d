/*
 * Two paths lead to one throw: Fire first asks for a press of the primary pointer, Throw does not.
 * Throw clones the template, pushes the clone and schedules its removal; without a template it
 * logs an error and returns null.
 */
#include "destruction/PropThrower.h"

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerPress.h"
#include "engine/physics/RigidBody.h"

namespace destruction {

void PropThrower::Fire() {
  if (engine::input::PrimaryPointerPressed(runtime())) Throw();
}

engine::SceneObject* PropThrower::Throw() {
  if (!ball) {
    log().Error("PropThrower on '" + object().name() + "': ball is not set");
    return nullptr;
  }
  const engine::Transform& from = transform();
  const common::Vector3 forward = from.forward();
  engine::SceneObject* thrown = runtime().Instantiate(*ball, from.position() + forward, from.rotation());
  // A ball without a rigid body only draws a warning; it stays where it appeared until its timed
  // removal.
  if (auto* body = thrown->GetComponent<engine::physics::RigidBody>())
    body->AddForce(forward * force, engine::physics::ForceMode::Force);
  else
    log().Warning("PropThrower on '" + object().name() + "': the ball has no rigid body to push");
  runtime().Destroy(thrown, lifetime);
  return thrown;
}

}  // namespace destruction
