/*
 * Turns the first contact into one radial push on the tagged bodies found around the ball. The
 * overlap query, the push and its falloff share one centre and radius, read once before the loop.
 */
#include "weapons/DWGDestroyer.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace weapons {

void DWGDestroyer::OnContactBegin(const engine::physics::Collision&) {
  if (spent_) return;
  spent_ = true;
  ExplodeForce();
  // Passes the component, not its object, so the ball itself stays in the scene.
  runtime().Destroy(this);
}

void DWGDestroyer::ExplodeForce() {
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world) return;
  const common::Vector3 centre = transform().position();
  for (engine::physics::Collider* c : world->SphereOverlap(centre, radius, common::LayerMask::Everything())) {
    engine::SceneObject& o = c->object();
    if (!o.CompareTag("Destructible")) continue;
    // Only a body on the collider's own object: a body on a parent is left alone.
    auto* body = o.GetComponent<engine::physics::RigidBody>();
    if (!body) continue;
    // Must come before the push: a kinematic body does not respond to forces.
    body->SetKinematic(false);
    body->AddExplosionForce(force, centre, radius, 0.0f, engine::physics::ForceMode::Force);
  }
}

}  // namespace weapons
