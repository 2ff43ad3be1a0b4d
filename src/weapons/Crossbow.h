#pragma once
// The crossbow held in front of the view: "Fire1" shoots an arrow at the point 100 units
// straight ahead through the centre of the view, at most once per FireRate seconds of scaled
// time, and plays the "Shoot" state. The arrow points along its flight and is removed 0.05 s
// after it first touches anything.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/anim/Animator.h"
#include "engine/physics/RigidBody.h"


namespace weapons {

class Crossbow : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> ArrowPrefab;
  engine::Handle<engine::SceneObject> ArrowLaunch;
  float ArrowSpeed = 0.0f;
  float FireRate = 0.0f;

  static constexpr float kAimDepth = 100.0f;

  static void Describe(engine::TypeBuilder<Crossbow>& t) {
    t.Field("ArrowPrefab", &Crossbow::ArrowPrefab)
        .Field("ArrowLaunch", &Crossbow::ArrowLaunch)
        .Field("ArrowSpeed", &Crossbow::ArrowSpeed)
        .Field("FireRate", &Crossbow::FireRate);
  }

  void OnCreate() override;
  void OnFrame() override;

  float firetimerForTest() const { return firetimer; }

 private:
  void Shoot();
  float firetimer = 0.0f;
  engine::Handle<engine::render::Camera> cam;
  engine::Handle<engine::anim::Animator> anim;
};

class Arrow : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Arrow>&) {}

  static constexpr float kMinTurnSpeed = 0.2f;
  static constexpr float kRemovalDelay = 0.05f;

  void OnCreate() override;
  void OnFrame() override;
  void OnContactBegin(const engine::physics::Collision& collision) override;

 private:
  engine::Handle<engine::physics::RigidBody> rb;
  bool struck_ = false;
};

}  // namespace weapons
