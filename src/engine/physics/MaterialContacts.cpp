/*
 * Picks friction and bounce for single contact points from the materials of the two colliders that
 * touch. UpdateMaterialCallback marks the Bullet objects that need this, and Bullet then calls
 * CombineMaterials for new contact points of marked objects. The two default values are shared by
 * the whole process, and the last InstallMaterialCombiner call sets them.
 */
#include "engine/physics/MaterialContacts.h"

#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"

namespace engine::physics::detail {

namespace {

float gDefaultFriction = 0.6f;
float gDefaultBounce = 0.0f;

// The collider of `wrap` that touches: the object's own collider, or the body's solid whose
// compound child index Bullet reports (the only solid when the body has no compound).
const Collider* TouchingCollider(const btCollisionObjectWrapper* wrap, int index) {
  // The user index tells what type the user pointer has, so it must be checked before either cast.
  const btCollisionObject* o = wrap->getCollisionObject();
  if (o->getUserIndex() == kKindCollider) return static_cast<const ColliderData*>(o->getUserPointer())->collider;
  if (o->getUserIndex() != kKindBody) return nullptr;
  const auto* b = static_cast<const BodyData*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->solids.size() == 1) return b->solids[0]->collider;
  if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index]->collider;
  return nullptr;
}

bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
  const Collider* c0 = TouchingCollider(w0, index0);
  const Collider* c1 = TouchingCollider(w1, index1);
  const PhysicsMaterial* m0 = c0 ? c0->material.get() : nullptr;
  const PhysicsMaterial* m1 = c1 ? c1->material.get() : nullptr;
  if (!m0 && !m1) return false;  // Bullet's values stand
  // The side without a material gets the defaults with mode Average, the weakest, so the other
  // side's rule decides: default friction 0.6 against 0.2 with Minimum gives 0.2.
  PhysicsMaterial plain;
  plain.dynamicFriction = gDefaultFriction;
  plain.bounciness = gDefaultBounce;
  if (!m0) m0 = &plain;
  if (!m1) m1 = &plain;
  cp.m_combinedFriction = Combine(m0->dynamicFriction, m0->frictionCombine, m1->dynamicFriction, m1->frictionCombine);
  cp.m_combinedRestitution = Combine(m0->bounciness, m0->bounceCombine, m1->bounciness, m1->bounceCombine);
  return true;
}

}  // namespace

void InstallMaterialCombiner(const PhysicsSettings& defaults) {
  gDefaultFriction = defaults.friction;
  gDefaultBounce = defaults.restitution;
  gContactAddedCallback = &CombineMaterials;
}

// Either pointer may be null. Run it again after a collider or its material changes, as the flag
// is worked out only here.
void UpdateMaterialCallback(btCollisionObject& object, const BodyData* body, const ColliderData* own) {
  bool any = own && own->collider && own->collider->material;
  if (body)
    for (const ColliderData* cd : body->solids) any = any || (cd->collider && cd->collider->material);
  // Only this one bit changes; the object's other collision flags must survive.
  int flags = object.getCollisionFlags();
  flags = any ? (flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) : (flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  object.setCollisionFlags(flags);
}

}  // namespace engine::physics::detail
