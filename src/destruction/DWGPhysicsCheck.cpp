#include "destruction/DWGPhysicsCheck.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace destruction {

void DWGPhysicsCheck::OnFixedStep() {
  if (!body_) body_ = GetComponent<engine::physics::RigidBody>();
  engine::physics::RigidBody* body = body_.get();
  if (!body) return;
  if (body->IsSleeping()) {
    if (sleeping) return;
    // Inside a fixed step this is the step length, so slow motion takes more steps.
    timer += runtime().time().deltaTime();
    if (timer > kRestBeforeFreeze) {
      body->SetKinematic(true);
      timer = 0.0f;
      sleeping = true;
    }
  } else {
    timer = 0.0f;
    sleeping = false;
  }
}

void DWGColliderEnabler::OnCreate() {
  auto* collider = GetComponent<engine::physics::Collider>();
  if (!collider) return;
  collider->SetEnabled(true);
  runtime().Destroy(this);
}

}  // namespace destruction
