/*
 * Both guns share one raycast shot and differ in what sets it off and what follows. ExplosionGun
 * shoots when its Fire operation is called during a primary pointer press and then calls the time
 * manager; PricelGun asks for the "Fire1" button every frame and stops at the explosion.
 */
#include "weapons/ScopeGuns.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "time/TimeManager1.h"
#include "weapons/ThrowObject.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

using common::Vector3;

engine::SceneObject* ShootThroughView(engine::Component& gun, const engine::Handle<engine::SceneObject>& explosion,
                                      const engine::Handle<engine::render::Camera>& cam) {
  // The first unset reference ends the check, so a gun lacking both logs one error per shot.
  if (!Require(gun, cam, "cam") || !Require(gun, explosion, "explosion")) return nullptr;
  auto* world = gun.runtime().Service<engine::physics::PhysicsWorld>();
  if (!world) return nullptr;
  const engine::Transform& view = cam->transform();
  engine::physics::RaycastHit hit;
  if (!world->Raycast(view.position(), view.forward(), hit)) return nullptr;
  return gun.runtime().Instantiate(*explosion, hit.point, common::Quaternion::LookRotation(hit.normal, Vector3::Up()));
}

void ExplosionGun::Fire() {
  if (PrimaryPointerPressed(runtime())) Shoot();
}

void ExplosionGun::Shoot() {
  // A miss ends here too, so time is touched only after an explosion was placed.
  if (!ShootThroughView(*this, explosion, cam)) return;
  if (Require(*this, timeManager, "timeManager")) timeManager->DoSlowmotion();
}

void PricelGun::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->ButtonPressed("Fire1")) Shoot();
}

void PricelGun::Shoot() { ShootThroughView(*this, explosion, cam); }

}  // namespace weapons
