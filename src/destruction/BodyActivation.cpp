/*
 * Finds colliders in a sphere round a component's object and frees, scatters or joins their
 * bodies. All three components search through Overlap, which returns nothing when there is no
 * physics world, so no body is touched then.
 */
#include "destruction/BodyActivation.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace destruction {

using engine::physics::Collider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;

namespace {

// Colliders placed or moved by code since the last step count where they stand now.
std::vector<Collider*> Overlap(engine::Component& c, float radius, common::LayerMask mask) {
  auto* world = c.runtime().Service<PhysicsWorld>();
  if (!world) return {};
  world->SyncTransforms();
  return world->SphereOverlap(c.transform().position(), radius, mask);
}

}  // namespace

void RadialRigidbodyActivation::OnEnable() {
  for (Collider* collider : Overlap(*this, range, activationLayer))
    if (auto* body = collider->object().GetComponent<RigidBody>()) body->SetKinematic(false);
}

void BreakApart::OnEnable() { StartRoutine(ScatterLater()); }

engine::Routine BreakApart::ScatterLater() {
  co_await engine::WaitSeconds{delay};
  Scatter();
}

void BreakApart::Scatter() {
  const common::Vector3 centre = transform().position();
  for (Collider* collider : Overlap(*this, radius, layers)) {
    auto* body = collider->object().GetComponent<RigidBody>();
    if (!body) continue;
    // Freed first, since a kinematic body does not respond to forces.
    body->SetKinematic(false);
    // The push reaches 1.5 times the search radius, 2.25 for the default 1.5, so the rim of the
    // search is not yet the end of its range.
    body->AddExplosionForce(speed, centre, radius * 1.5f, 0.0f, engine::physics::ForceMode::VelocityChange);
  }
}

void RigidBodyLayer::OnCreate() {
  // The x scale is the zone's diameter: a scale of 4 searches a radius of 2.
  std::vector<Collider*> found = Overlap(*this, transform().localScale().x / 2.0f, rigidbodyLayer);
  // Handles: adding a joint to one object must not leave the next pointer dangling.
  std::vector<engine::Handle<engine::SceneObject>> chain;
  for (Collider* c : found) chain.emplace_back(&c->object());
  // Objects found as A, B, C get joints from A to B and from B to C. Comparing i + 1 with the size
  // also copes with an empty chain, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    if (!chain[i] || !chain[i + 1]) continue;
    auto* joint = chain[i]->AddComponent<engine::physics::FixedJoint>();
    joint->breakForce = breakForce;
    joint->breakTorque = breakTorque;
    joint->SetConnectedBody(chain[i + 1]->GetComponent<RigidBody>());
  }
  // The joints live on the chain's objects, so they outlast this one.
  runtime().Destroy(&object());
}

}  // namespace destruction
