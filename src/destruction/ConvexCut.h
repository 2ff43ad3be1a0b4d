#pragma once
// Convex solids as lists of planar faces, cut by planes: the geometry behind pre-cut breakable
// objects. A solid is cut into Voronoi cells of a seeded point set; the same seed always gives
// the same pieces, so content made by the fracture tool can be rebuilt byte for byte.
//
// Everything is computed in double precision and handed out as 32-bit floats.
#include <cstdint>
#include <string>
#include <vector>

#include "common/Vector.h"

namespace destruction {

struct DVec3 {
  double x = 0, y = 0, z = 0;
  DVec3 operator+(DVec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  DVec3 operator-(DVec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  DVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  static double Dot(DVec3 a, DVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static DVec3 Cross(DVec3 a, DVec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
  double Length() const;
  common::Vector3 ToFloat() const;
};

// The half-space of points p with Dot(normal, p) <= offset; normal has unit length.
struct CutPlane {
  DVec3 normal;
  double offset = 0;
};

struct ConvexFace {
  std::vector<DVec3> corners;  // in order, seen from outside: Cross(b - a, c - a) points along normal
  DVec3 normal;                // outward, unit length
};

class ConvexSolid {
 public:
  std::vector<ConvexFace> faces;

  bool empty() const { return faces.size() < 4; }
  // Keeps the part inside the half-space. Returns false when nothing is left.
  bool Clip(const CutPlane& plane);
  double Volume() const;
  DVec3 Centroid() const;
  bool Contains(DVec3 p, double margin = 0) const;
  void BoundingBox(DVec3& lo, DVec3& hi) const;
  // Corners of every face, each once (the convex collider's hull points).
  std::vector<DVec3> UniqueCorners() const;
  void Translate(DVec3 by);

  // A box of `size` centred on the origin.
  static ConvexSolid Box(DVec3 size);
  // An upright prism of `segments` sides around the y axis, centred on the origin.
  static ConvexSolid Cylinder(double radius, double height, int segments);
  // A polyhedron with `facets` tangent planes around a sphere (at least 8).
  static ConvexSolid Sphere(double radius, int facets);
};

// Deterministic on every platform (no standard-library distributions).
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  double Uniform();  // [0, 1)
 private:
  uint64_t state_;
};

// `count` points inside the solid, spread out by best-candidate sampling (each new point is the
// one of several random candidates farthest from those already chosen).
std::vector<DVec3> SeedPoints(const ConvexSolid& solid, int count, uint64_t seed);
// The Voronoi cells of `points` clipped to the solid; cells that come out empty are dropped.
std::vector<ConvexSolid> VoronoiCut(const ConvexSolid& solid, const std::vector<DVec3>& points);

// Flat-shaded triangle arrays: four or more corners per face, each with the face normal.
struct MeshArrays {
  std::vector<common::Vector3> vertices;
  std::vector<common::Vector3> normals;
  std::vector<common::Vector2> uv;
  std::vector<int> triangles;
};
// Texture coordinates are the face's corners projected on the two axes most across the face,
// `uvScale` repeats per unit.
MeshArrays ToMeshArrays(const ConvexSolid& solid, float uvScale = 1.0f);

}  // namespace destruction
