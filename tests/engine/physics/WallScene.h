#pragma once
// A brick wall as scenes build it: separate brick bodies in running bond on a ground box.
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace physics_test {

struct WallLayout {
  int rows = 20;
  int columns = 50;  // bricks in the even rows; odd rows have one fewer, offset by half
  common::Vector3 brick{1.0f, 0.5f, 0.5f};
  bool bond = true;  // running bond; false: columns straight up
};

inline std::vector<engine::SceneObject*> BuildWall(engine::Runtime& rt, const WallLayout& layout = {}) {
  engine::SceneObject* ground = rt.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::physics::BoxCollider>()->size = {200, 1, 200};
  ground->GetComponent<engine::physics::BoxCollider>()->ApplyChanges();
  std::vector<engine::SceneObject*> bricks;
  const common::Vector3 b = layout.brick;
  for (int r = 0; r < layout.rows; ++r) {
    bool odd = layout.bond && r % 2 == 1;
    int n = odd ? layout.columns - 1 : layout.columns;
    float x0 = -static_cast<float>(layout.columns) * b.x * 0.5f + b.x * 0.5f + (odd ? b.x * 0.5f : 0.0f);
    for (int c = 0; c < n; ++c) {
      engine::SceneObject* o = rt.CreateObject("Brick");
      o->transform().SetPosition({x0 + static_cast<float>(c) * b.x, b.y * 0.5f + static_cast<float>(r) * b.y, 0});
      auto* box = o->AddComponent<engine::physics::BoxCollider>();
      box->size = b;
      box->ApplyChanges();
      o->AddComponent<engine::physics::RigidBody>();
      bricks.push_back(o);
    }
  }
  return bricks;
}

}  // namespace physics_test
