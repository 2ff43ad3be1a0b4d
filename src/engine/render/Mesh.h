#pragma once
// Triangle meshes built from arrays (vertices, normals, texture coordinates, triangle indices),
// loaded from content files or generated as primitives. A mesh knows nothing of GL: the
// renderer uploads it when its version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Vector.h"
#include "common/Log.h"
#include "engine/core/Asset.h"

namespace engine::render {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class Mesh : public engine::Asset {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  const std::vector<common::Vector3>& vertices() const { return vertices_; }
  const std::vector<common::Vector3>& normals() const { return normals_; }
  const std::vector<common::Vector2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Setting vertices drops any normals or uvs whose count no longer matches.
  void SetVertices(std::vector<common::Vector3> v);
  void SetNormals(std::vector<common::Vector3> n);
  void SetUV(std::vector<common::Vector2> uv);
  // Indices are checked against the vertex count; a bad list is refused with a log line and
  // the mesh keeps its old triangles.
  bool SetTriangles(std::vector<int> t, common::Log* log = nullptr);
  void Clear();
  // Trades the vertex streams with the caller's (all three of one length): a mesh rebuilt every
  // frame (particles) then reuses last frame's buffers instead of allocating new ones. The
  // triangles stay; they must still index inside the new vertices.
  void SwapStreams(std::vector<common::Vector3>& vertices, std::vector<common::Vector3>& normals,
                   std::vector<common::Vector2>& uv);

  // Local-space box around every vertex.
  const common::Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  // For a mesh whose builder knows its extent already (particles): skips the pass over every
  // vertex.
  void SetBounds(const common::Bounds& b) { bounds_ = b; }
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Kept for content tools; the renderer already uploads meshes in one block.
  void Optimize() {}

  // Bumped on every change; the renderer re-uploads when it differs from what it holds.
  uint64_t version() const { return version_; }
  // A stand-in for a mesh that could not be read: drawn in the magenta error material.
  bool isFallback = false;

  static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
  // The box of the wall kit and of content tools: 24 vertices, one face normal each.
  static std::shared_ptr<Mesh> CreateBox(common::Vector3 size);
  // "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"; false for anything else.
  static bool ParsePrimitive(const std::string& name, PrimitiveType& out);

 private:
  void Touch() { ++version_; }

  std::vector<common::Vector3> vertices_;
  std::vector<common::Vector3> normals_;
  std::vector<common::Vector2> uv_;
  std::vector<int> triangles_;
  common::Bounds bounds_{};
  uint64_t version_ = 1;
};

}  // namespace engine::render
