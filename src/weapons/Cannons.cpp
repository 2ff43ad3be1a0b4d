/*
 * Both cannons follow one path: test the input, check the handles and the template's rigid body,
 * clone the template at the muzzle and push the clone along the muzzle's forward axis. The checks
 * come before Instantiate, so a cannon that fails them leaves no ball behind.
 */
#include "weapons/Cannons.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "weapons/ThrowObject.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

using engine::physics::ForceMode;
using engine::physics::RigidBody;

void MyCanon::OnFrame() {
  if (PrimaryPointerPressed(runtime())) Fire();
}

void MyCanon::Fire() {
  if (!Require(*this, _ballPrefab, "_ballPrefab") || !Require(*this, _muzzle, "_muzzle")) return;
  if (!RequireBody(*this, *_ballPrefab, "_ballPrefab")) return;
  const engine::Transform& muzzle = _muzzle->transform();
  engine::SceneObject* ball = runtime().Instantiate(*_ballPrefab);
  ball->transform().SetPositionAndRotation(muzzle.position(), muzzle.rotation());
  // VelocityChange leaves mass out: at LaunchForce 3 a light and a heavy ball both gain 3 units
  // per second.
  ball->GetComponent<RigidBody>()->AddForce(muzzle.forward() * LaunchForce, ForceMode::VelocityChange);
}

void CanonShoot::OnTriggerStay(engine::physics::Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->ButtonPressed("Fire1")) Shoot();
}

void CanonShoot::Shoot() {
  if (!Require(*this, Ball, "Ball") || !Require(*this, ballPos, "ballPos")) return;
  if (!RequireBody(*this, *Ball, "Ball")) return;
  const engine::Transform& muzzle = ballPos->transform();
  engine::SceneObject* ball = runtime().Instantiate(*Ball, muzzle.position(), muzzle.rotation());
  // Force is spread over step and mass: a 100 kg ball in a 0.02 s step gains 13000 * 0.02 / 100 =
  // 2.6 units per second.
  ball->GetComponent<RigidBody>()->AddForce(muzzle.forward() * forceAmount, ForceMode::Force);
  // Checked last, so a missing effect does not stop the shot.
  if (Require(*this, effect, "effect")) runtime().Instantiate(*effect, muzzle.position(), muzzle.rotation());
}

}  // namespace weapons
