#pragma once
// Per-collider friction and bounciness in Bullet. Bullet keeps one friction and restitution per
// collision object and multiplies the two sides'; a body here is one collision object for all
// its colliders. So each new contact point of an object that has a collider with a physics
// material is handed to a callback that finds the two colliders touching (the compound child
// for a body) and sets the combined values by the materials' rules. Contacts between objects
// without any material keep Bullet's own combination, as before materials existed.
// Only the physics layer's own sources include this header.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics::detail {

struct BodyData;
struct ColliderData;

// Installs the callback; `defaults` give the friction and bounciness of a collider without a
// material (Bullet's callback is process-wide, like its sleep delay: every world shares it).
void InstallMaterialCombiner(const PhysicsSettings& defaults);
// Asks for the callback on an object whose colliders carry a material, and stops asking when
// none does.
void UpdateMaterialCallback(btCollisionObject& object, const BodyData* body, const ColliderData* own);

}  // namespace engine::physics::detail
