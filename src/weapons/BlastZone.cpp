#include "weapons/BlastZone.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

void Explosion123::OnFrame() {
  RefuseNonFinite(*this, Radius, "Radius", 0.0f);
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world) return;
  for (engine::physics::Collider* c :
       world->SphereOverlap(transform().position(), Radius, common::LayerMask::Everything()))
    if (auto* d = c->object().GetComponent<CanBeDestroyer>()) d->Dead();
}

void CanBeDestroyer::Dead() {
  // Without a broken version the object stays whole rather than vanishing.
  // A zone asks every frame: the missing field is reported once.
  if (!destroyed) {
    if (!reported_) Require(*this, destroyed, "destroyed");
    reported_ = true;
    return;
  }
  runtime().Instantiate(*destroyed, transform().position(), transform().rotation());
  runtime().Destroy(&object());
}

}  // namespace weapons
