#pragma once
// Marks a box of the scene as static ground or obstacle for the navigation mesh: its top (and
// any other face agents can stand on) is walkable, its sides block. The box is in the object's
// local space and follows its position, rotation and scale at the time the mesh is built.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::nav {

class NavMeshSource : public Component {
 public:
  common::Vector3 center;
  common::Vector3 size{1, 1, 1};

  static void Describe(TypeBuilder<NavMeshSource>& t) {
    t.Field("center", &NavMeshSource::center).Field("size", &NavMeshSource::size);
  }
};

}  // namespace engine::nav
