#pragma once
// Marks part of the scene as static ground or obstacle for the navigation mesh: its top (and
// any other face agents can stand on) is walkable, its sides block. By default it is a box in
// the object's local space; with `useMesh` it is the triangles of the object's mesh filter
// (ramps, stairs, uneven ground), whose front faces count as their outside. Either follows the
// object's position, rotation and scale at the time the mesh is built.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::nav {

class NavMeshSource : public Component {
 public:
  common::Vector3 center;
  common::Vector3 size{1, 1, 1};
  bool useMesh = false;

  static void Describe(TypeBuilder<NavMeshSource>& t) {
    t.Field("center", &NavMeshSource::center).Field("size", &NavMeshSource::size).Field("useMesh", &NavMeshSource::useMesh);
  }
};

}  // namespace engine::nav
