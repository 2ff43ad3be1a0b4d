#include "weapons/ImpactEffect.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

void ImpactEffect::OnContactBegin(const engine::physics::Collision& collision) {
  if (!(collision.relativeSpeed >= minSpeed) || !collision.object) return;
  const engine::SceneObject& other = *collision.object;
  const bool struck = (!tag.empty() && other.CompareTag(tag)) || layers.Contains(other.layer()) ||
                      (collision.collider && layers.Contains(collision.collider->object().layer()));
  if (!struck) return;
  const double now = runtime().time().time();
  if (now - last_ < static_cast<double>(interval)) return;
  if (!Require(*this, effect, "effect")) return;
  last_ = now;
  const common::Vector3 at = collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
  runtime().Instantiate(*effect, at, common::Quaternion::Identity());
}

}  // namespace weapons
