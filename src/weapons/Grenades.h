#pragma once
// Timed and contact explosives. A thrown grenade's fuse counts scaled time, so it hangs, fuse
// and all, while time stands still; its blast pushes every rigid body in reach but frees no
// frozen one. A bomb shows its explosion for 3 s at its first contact; a bomb trigger sets off a
// prepared effect and removes its bomb when anything enters it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class GrenadeThrow : public engine::Component {
 public:
  float throwForce = 40.0f;  // units per second, whatever the grenade weighs
  engine::Handle<engine::SceneObject> grenadePrefab;

  static void Describe(engine::TypeBuilder<GrenadeThrow>& t) {
    t.Field("throwForce", &GrenadeThrow::throwForce)
        .Field("grenadePrefab", &GrenadeThrow::grenadePrefab)
        .Operation("FIre", &GrenadeThrow::FIre);
  }

  void FIre();

 private:
  void ThrowGrenade();
};

class GrenadeScript : public engine::Component {
 public:
  float delay = 3.0f;
  float radius = 5.0f;
  float force = 500.0f;
  engine::Handle<engine::SceneObject> ExplosionEffect;

  static void Describe(engine::TypeBuilder<GrenadeScript>& t) {
    t.Field("delay", &GrenadeScript::delay)
        .Field("radius", &GrenadeScript::radius)
        .Field("force", &GrenadeScript::force)
        .Field("ExplosionEffect", &GrenadeScript::ExplosionEffect);
  }

  void OnCreate() override;
  void OnFrame() override;

  float countdownLeft() const { return countdown; }
  bool exploded() const { return hasExploded; }

 private:
  void Explode();
  bool hasExploded = false;
  float countdown = 0.0f;
};

class Bomb : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> explosion;

  static constexpr float kEffectLife = 3.0f;

  static void Describe(engine::TypeBuilder<Bomb>& t) { t.Field("explosion", &Bomb::explosion); }

  void OnContactBegin(const engine::physics::Collision& collision) override;

 private:
  bool exploded_ = false;  // removal waits for the frame's end; one contact is enough
};

class BombTrigger : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> BombFx;
  engine::Handle<engine::SceneObject> BombObject;

  static void Describe(engine::TypeBuilder<BombTrigger>& t) {
    t.Field("BombFx", &BombTrigger::BombFx).Field("BombObject", &BombTrigger::BombObject);
  }

  void OnTriggerEnter(engine::physics::Collider& other) override;
};

class ScriptGrenade : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ScriptGrenade>&) {}
};

}  // namespace weapons
