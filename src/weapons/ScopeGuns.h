#pragma once
// Guns that strike where the view points: a ray from the aiming camera along its forward axis
// (the centre of the view, wherever the finger touched) places an explosion at the hit, facing
// out of the surface. The explosion gun then returns time to normal speed; the scope gun does
// not.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "time/TimeManager1.h"


namespace weapons {

// The shared shot; returns the explosion placed, or null when the ray met nothing.
engine::SceneObject* ShootThroughView(engine::Component& gun, const engine::Handle<engine::SceneObject>& explosion,
                                      const engine::Handle<engine::render::Camera>& cam);

class ExplosionGun : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> explosion;
  engine::Handle<engine::render::Camera> cam;
  engine::Handle<timecontrol::TimeManager1> timeManager;

  static void Describe(engine::TypeBuilder<ExplosionGun>& t) {
    t.Field("explosion", &ExplosionGun::explosion)
        .Field("cam", &ExplosionGun::cam)
        .Field("timeManager", &ExplosionGun::timeManager)
        .Operation("Fire", &ExplosionGun::Fire);
  }

  void Fire();

 private:
  void Shoot();
};

class PricelGun : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> explosion;
  engine::Handle<engine::render::Camera> cam;

  static void Describe(engine::TypeBuilder<PricelGun>& t) {
    t.Field("explosion", &PricelGun::explosion).Field("cam", &PricelGun::cam);
  }

  void OnFrame() override;

 private:
  void Shoot();
};

}  // namespace weapons
