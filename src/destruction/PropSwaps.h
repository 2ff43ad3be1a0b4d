#pragma once
// Props that give way to a broken version:
//   DestroyGameO: counts hits by objects tagged "Destroy"; once Health is used up it shows the
//     broken object and hides the intact one (again every frame while Health stays spent).
//   ChatterOnCollision: the first touch of any body, at any speed, swaps in a clone of the
//     broken template.
//   TestDestructor: a press of the pointer on the object swaps in a clone of the broken template.
// A missing reference is logged once, naming object and field; the intact object then stays.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class SceneObject;
}

namespace destruction {

class DestroyGameO : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> ObjectNew;
  engine::Handle<engine::SceneObject> ObjectOld;
  int Health = 0;

  static void Describe(engine::TypeBuilder<DestroyGameO>& t) {
    t.Field("ObjectNew", &DestroyGameO::ObjectNew).Field("ObjectOld", &DestroyGameO::ObjectOld).Field("Health", &DestroyGameO::Health);
  }

  void OnFrame() override;
  void OnContactBegin(const engine::physics::Collision& collision) override;

  static constexpr const char* kHitTag = "Destroy";

 private:
  bool reported_ = false;
};

// Clones `broken` where `self` stands and removes `self`; logs the missing template instead.
// Shared by the two template swaps; true when the swap happened.
bool SwapForBroken(engine::Component& self, const engine::Handle<engine::SceneObject>& broken, const char* field);

class ChatterOnCollision : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> replacement;

  static void Describe(engine::TypeBuilder<ChatterOnCollision>& t) {
    t.Field("replacement", &ChatterOnCollision::replacement);
  }

  void OnContactBegin(const engine::physics::Collision& collision) override;

 private:
  // Two bodies can first touch the object in one step; one broken copy is enough.
  bool done_ = false;
};

class TestDestructor : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> destroy;

  static void Describe(engine::TypeBuilder<TestDestructor>& t) { t.Field("destroy", &TestDestructor::destroy); }

  void OnPointerPress() override;

 private:
  bool done_ = false;
};

}  // namespace destruction
