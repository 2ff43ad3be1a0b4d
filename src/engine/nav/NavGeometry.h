#pragma once
// Triangles the navigation mesh is built from, gathered from a scene's static geometry.
#include <vector>

#include "common/Vector.h"

namespace engine {
class Runtime;
}

namespace engine::nav {

struct TriangleSoup {
  std::vector<float> vertices;  // x, y, z per vertex, world space
  std::vector<int> indices;     // three per triangle

  int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  // Eight world-space corners in the order of BoxCorners (x, then y, then z bit).
  void AddBox(const common::Vector3 corners[8]);
  // A closed, outward-facing surface around the points of `rings` (each ring a loop of
  // `perRing` points, bottom to top), closed by the first and last points as poles.
  void AddRings(const std::vector<common::Vector3>& rings, int perRing, common::Vector3 bottom, common::Vector3 top);
  void AddTriangle(common::Vector3 a, common::Vector3 b, common::Vector3 c, common::Vector3 outward);
};

// Every static box, sphere and capsule the scene offers: NavMeshSource boxes, and colliders
// that no rigid body moves (triggers left out). Inactive objects and disabled components
// are left out.
TriangleSoup CollectSceneGeometry(Runtime& rt);

}  // namespace engine::nav
