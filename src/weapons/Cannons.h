#pragma once
// Cannons that fire balls cloned from a template from a fixed muzzle. MyCanon fires at every
// press of the primary pointer button and sets the ball's speed directly; CanonShoot fires on
// "Fire1" while the player stands in its trigger volume and pushes the ball with a one-step
// force, so a heavier ball leaves slower.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class MyCanon : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> _muzzle;
  engine::Handle<engine::SceneObject> _ballPrefab;  // a template carrying MyBall and a rigid body
  float LaunchForce = 3.0f;                          // units per second added along the muzzle

  static void Describe(engine::TypeBuilder<MyCanon>& t) {
    t.Field("_muzzle", &MyCanon::_muzzle).Field("_ballPrefab", &MyCanon::_ballPrefab).Field("LaunchForce", &MyCanon::LaunchForce);
  }

  void OnFrame() override;

 private:
  void Fire();
};

class CanonShoot : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> ballPos;
  engine::Handle<engine::SceneObject> Ball;
  engine::Handle<engine::SceneObject> effect;

  static constexpr float forceAmount = 13000.0f;

  static void Describe(engine::TypeBuilder<CanonShoot>& t) {
    t.Field("ballPos", &CanonShoot::ballPos).Field("Ball", &CanonShoot::Ball).Field("effect", &CanonShoot::effect);
  }

  // The button is tested per physics step and per collider inside: a frame with two steps
  // fires twice, one with none fires nothing.
  void OnTriggerStay(engine::physics::Collider& other) override;

 private:
  void Shoot();
};

}  // namespace weapons
