/*
 * The crossbow finds its camera and animator once at creation, then counts a reload timer down
 * each frame and shoots when a press finds it run out. Shoot hands the arrow its starting rotation
 * and velocity. From then on the arrow steers only its own rotation from the body's velocity,
 * until a contact schedules its removal.
 */
#include "weapons/Crossbow.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

using common::Quaternion;
using common::Vector3;

void Crossbow::OnCreate() {
  // Climbs from this object towards the root and stops at the first camera, so the nearest one
  // wins.
  for (engine::Transform* t = &transform(); t && !cam; t = t->parent())
    cam = t->object().GetComponent<engine::render::Camera>();
  anim = GetComponent<engine::anim::Animator>();
}

void Crossbow::OnFrame() {
  RefuseNonFinite(*this, FireRate, "FireRate", 0.0f);
  firetimer -= runtime().time().deltaTime();
  auto* input = runtime().Service<engine::input::Input>();
  // A press during the reload is dropped, not remembered for later.
  if (!input || !input->ButtonPressed("Fire1") || firetimer > 0.0f) return;
  Shoot();
}

void Crossbow::Shoot() {
  if (!Require(*this, ArrowPrefab, "ArrowPrefab") || !Require(*this, ArrowLaunch, "ArrowLaunch") ||
      !Require(*this, cam, "cam") || !RequireBody(*this, *ArrowPrefab, "ArrowPrefab"))
    return;
  // Aimed at a fixed depth, not at what the view ray meets: an offset launch point crosses the
  // centre of the view only 100 units out.
  const Vector3 aim = cam->ViewportToWorldPoint({0.5f, 0.5f, kAimDepth});
  engine::Transform& launch = ArrowLaunch->transform();
  // Must precede Instantiate: the arrow copies this rotation, and its forward axis then gives the
  // direction of the velocity.
  launch.LookAt(aim, Vector3::Up());
  engine::SceneObject* arrow = runtime().Instantiate(*ArrowPrefab, launch.position(), launch.rotation());
  arrow->GetComponent<engine::physics::RigidBody>()->SetVelocity(arrow->transform().forward() * ArrowSpeed);
  firetimer = FireRate;
  if (anim) anim->Play("Shoot");
}

void Arrow::OnCreate() { rb = GetComponent<engine::physics::RigidBody>(); }

void Arrow::OnFrame() {
  if (!rb) return;
  const Vector3 v = rb->velocity();
  // A nearly still arrow keeps its last rotation, since a zero velocity gives no direction to look
  // along.
  if (v.Magnitude() >= kMinTurnSpeed) transform().SetRotation(Quaternion::LookRotation(v, Vector3::Up()));
}

void Arrow::OnContactBegin(const engine::physics::Collision&) {
  if (struck_) return;
  struck_ = true;
  runtime().Destroy(&object(), kRemovalDelay);
}

}  // namespace weapons
