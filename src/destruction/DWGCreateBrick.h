#pragma once
// The brick box of the wall kit. BrickMeshData is the plain data (no engine needed, so tools and
// tests can use it); CreateBrick puts it on a scene object as a mesh filter and renderer.
#include <vector>

#include "common/Vector.h"

namespace engine {
class SceneObject;
}

namespace DWG {

struct BrickMeshData {
  std::vector<common::Vector3> vertices;  // 24: four per face
  std::vector<common::Vector3> normals;   // 24: the face's normal on each of its vertices
  std::vector<common::Vector2> uv;        // 24
  std::vector<int> triangles;             // 36: two per face
};

// x is the length axis, y the width axis and z the height axis of the object.
BrickMeshData BrickMesh(float length, float width, float height);

class DWGCreateBrick {
 public:
  // Gives `newPiece` a mesh renderer, a mesh filter and a fresh box mesh of the given sizes.
  static void CreateBrick(engine::SceneObject* newPiece, float length, float width, float height);
};

}  // namespace DWG
