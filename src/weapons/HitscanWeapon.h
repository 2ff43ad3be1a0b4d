#pragma once
// An instant-hit gun: on "Fire1" (or its Fire entry point, for an on-screen button) it casts a
// ray through the centre of the view and leaves a bullet hole on what it hits, from the pool of
// the group that fits the surface. A group fits by, in order of precedence: its physics material
// (the hit collider's), its material (the hit renderer's), its tag, and last a group tagged
// "Everything". A surface that fits any exception gets no hole. Struck bodies get a push.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/physics/PhysicsTypes.h"
#include "weapons/SmartBulletHoleGroup.h"


namespace weapons {

class HitscanWeapon : public engine::Component {
 public:
  engine::Handle<engine::render::Camera> cam;
  std::vector<SmartBulletHoleGroup> bulletHoleGroups;
  std::vector<SmartBulletHoleGroup> bulletHoleExceptions;
  float range = 500.0f;
  float impactForce = 5.0f;  // an impulse at the hit point
  bool fireOnButton = true;  // "Fire1" fires; off: only the Fire entry point does

  static void Describe(engine::TypeBuilder<HitscanWeapon>& t) {
    t.Field("cam", &HitscanWeapon::cam)
        .Field("bulletHoleGroups", &HitscanWeapon::bulletHoleGroups)
        .Field("bulletHoleExceptions", &HitscanWeapon::bulletHoleExceptions)
        .Field("range", &HitscanWeapon::range)
        .Field("impactForce", &HitscanWeapon::impactForce)
        .Field("fireOnButton", &HitscanWeapon::fireOnButton)
        .Operation("Fire", &HitscanWeapon::Fire);
  }

  void OnFrame() override;
  // Fires in the frame of a press of the primary pointer button.
  void Fire();
  // The shot itself; the hole placed, or null.
  engine::SceneObject* Shoot();

  // The group a hit picks, or null (none fits, or an exception does).
  const SmartBulletHoleGroup* GroupFor(const engine::physics::RaycastHit& hit) const;
};

}  // namespace weapons
