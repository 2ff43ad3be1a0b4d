#pragma once
// GameFixture plus object templates built in code: a prototype with an optional body and a
// sphere collider, registered under a name as scene data would load it.
#include "engine/core/Templates.h"
#include "weapons/GameFixture.h"

namespace game_test {

class WeaponFixture : public GameFixture {
 protected:
  SceneObject* Proto(const std::string& name, bool body = true, float mass = 1.0f, bool gravity = false) {
    SceneObject* p = rt.CreateStaged(name, /*prototype=*/true);
    p->AddComponent<SphereCollider>()->radius = 0.25f;
    if (body) {
      auto* b = p->AddComponent<RigidBody>();
      b->mass = mass;
      b->useGravity = gravity;
    }
    rt.templates().Add(name, p);
    return p;
  }
  // Copies of a template in the scene, the prototype left out.
  std::vector<SceneObject*> Live(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype()) out.push_back(o);
    return out;
  }
  int Errors() { return rt.log().CountLevel(common::LogLevel::Error); }
};

}  // namespace game_test
