#include "weapons/WeaponRefs.h"

#include "engine/physics/RigidBody.h"

namespace weapons {

bool RequireBody(const engine::Component& c, const engine::SceneObject& prefab, const char* field) {
  if (prefab.GetComponent<engine::physics::RigidBody>()) return true;
  c.log().Error(c.typeName() + " on \"" + c.object().name() + "\": " + field + " has no rigid body");
  return false;
}

}  // namespace weapons
