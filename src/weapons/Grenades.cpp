/*
 * Throwing and bursting are separate steps: GrenadeThrow clones a template and launches it, while
 * GrenadeScript runs a fuse and pushes the bodies around itself. Bomb and BombTrigger have no fuse
 * and act from physics callbacks. Scene changes go through the runtime, and the flags guard
 * against a second burst before a removal takes effect.
 */
#include "weapons/Grenades.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "weapons/ThrowObject.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

using engine::physics::ForceMode;
using engine::physics::RigidBody;

void GrenadeThrow::FIre() {
  // Does nothing unless the pointer was pressed in this very frame, so a caller has to run in the
  // frame of the press.
  if (PrimaryPointerPressed(runtime())) ThrowGrenade();
}

void GrenadeThrow::ThrowGrenade() {
  if (!Require(*this, grenadePrefab, "grenadePrefab") || !RequireBody(*this, *grenadePrefab, "grenadePrefab")) return;
  const engine::Transform& from = transform();
  engine::SceneObject* g = runtime().Instantiate(*grenadePrefab, from.position(), from.rotation());
  g->GetComponent<RigidBody>()->AddForce(from.forward() * throwForce, ForceMode::VelocityChange);
}

void GrenadeScript::OnCreate() {
  // Checked before the fuse is set: a NaN countdown would never compare as <= 0, and the grenade
  // would never burst.
  RefuseNonFinite(*this, delay, "delay", 3.0f);
  RefuseNonFinite(*this, radius, "radius", 5.0f);
  countdown = delay;
}

void GrenadeScript::OnFrame() {
  countdown -= runtime().time().deltaTime();
  // With delay 3 and frames of 0.5 s, the sixth frame brings the countdown to 0 and sets off the
  // blast.
  if (countdown <= 0.0f && !hasExploded) {
    Explode();
    hasExploded = true;
  }
}

void GrenadeScript::Explode() {
  const common::Vector3 p = transform().position();
  // A missing effect costs only the visuals; the push and the removal still follow.
  if (Require(*this, ExplosionEffect, "ExplosionEffect")) runtime().Instantiate(*ExplosionEffect, p, transform().rotation());
  if (auto* world = runtime().Service<engine::physics::PhysicsWorld>()) {
    // In the order the query returns them: a body with two colliders in reach is pushed twice.
    for (engine::physics::Collider* c : world->SphereOverlap(p, radius, common::LayerMask::Everything())) {
      auto* body = c->object().GetComponent<RigidBody>();
      if (body) body->AddExplosionForce(force, p, radius, 0.0f, ForceMode::Force);
    }
  }
  runtime().Destroy(&object());
}

void Bomb::OnContactBegin(const engine::physics::Collision&) {
  if (exploded_) return;
  exploded_ = true;
  engine::SceneObject* fx = nullptr;
  if (Require(*this, explosion, "explosion"))
    fx = runtime().Instantiate(*explosion, transform().position(), common::Quaternion::Identity());
  runtime().Destroy(&object());
  // The effect is an object of its own, so it outlives the bomb and needs its own timed removal.
  if (fx) runtime().Destroy(fx, kEffectLife);
}

void BombTrigger::OnTriggerEnter(engine::physics::Collider&) {
  if (BombFx) BombFx->SetActive(true);
  // Gone after the first entry: later entries only switch on what is already on.
  if (BombObject) runtime().Destroy(BombObject.get());
}

}  // namespace weapons
