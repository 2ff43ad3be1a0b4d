/*
 * Reports bad weapon settings by component type, object name and field, so the scene entry at
 * fault can be found.
 */
#include "weapons/WeaponRefs.h"

#include <cmath>

#include "common/Log.h"
#include "engine/physics/RigidBody.h"

namespace weapons {

bool RequireBody(const engine::Component& c, const engine::SceneObject& prefab, const char* field) {
  if (prefab.GetComponent<engine::physics::RigidBody>()) return true;
  c.log().Error(c.typeName() + " on \"" + c.object().name() + "\": " + field + " has no rigid body");
  return false;
}

// Overwrites the caller's field through the reference, so the next call finds it finite. NaN and
// both infinities are refused; zero and negative numbers pass.
bool RefuseNonFinite(const engine::Component& c, float& value, const char* field, float fallback) {
  if (std::isfinite(value)) return false;
  c.log().Warning(c.typeName() + " on \"" + c.object().name() + "\": " + field + " is not a finite number; using " +
                  common::FormatFloat(fallback, 2));
  value = fallback;
  return true;
}

}  // namespace weapons
