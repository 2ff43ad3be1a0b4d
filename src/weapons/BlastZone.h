#pragma once
// A blast zone replaces, every frame, each object within its radius that carries a
// CanBeDestroyer with that object's broken version. It asks once per collider found, so an
// object with two colliders in reach leaves two broken versions.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class Explosion123 : public engine::Component {
 public:
  float Radius = 0.0f;

  static void Describe(engine::TypeBuilder<Explosion123>& t) { t.Field("Radius", &Explosion123::Radius); }

  void OnFrame() override;
};

class CanBeDestroyer : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> destroyed;  // the broken version's template

  static void Describe(engine::TypeBuilder<CanBeDestroyer>& t) {
    t.Field("destroyed", &CanBeDestroyer::destroyed).Operation("Dead", &CanBeDestroyer::Dead);
  }

  void Dead();

 private:
  bool reported_ = false;
};

}  // namespace weapons
