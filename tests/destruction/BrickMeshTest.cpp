/*
 * Checks the box mesh from BrickMesh in two ways. One test compares each vertex, normal, uv and
 * index with a hand-written table, which pins their order; the other looks only at the extent and
 * the facing of the triangles, whatever the order.
 */
#include <gtest/gtest.h>

#include "destruction/DWGCreateBrick.h"

namespace {

using common::Vector2;
using common::Vector3;

TEST(BrickMesh, ExactVerticesNormalsUvsAndTriangles) {
  const float L = 2, W = 1, H = 4;
  DWG::BrickMeshData d = DWG::BrickMesh(L, W, H);
  // Length runs along x, width along y and height along z, each halved: 2, 1, 4 gives ±1, ±0.5,
  // ±2. Corners 0-3 are the bottom, 4-7 the top.
  const Vector3 p[8] = {{-1, -0.5f, 2}, {1, -0.5f, 2}, {1, -0.5f, -2}, {-1, -0.5f, -2},
                        {-1, 0.5f, 2},  {1, 0.5f, 2},  {1, 0.5f, -2},  {-1, 0.5f, -2}};
  struct Face {
    int corners[4];
    Vector3 normal;
  };
  const Face faces[6] = {{{0, 1, 2, 3}, {0, -1, 0}}, {{7, 4, 0, 3}, {-1, 0, 0}}, {{4, 5, 1, 0}, {0, 0, 1}},
                         {{6, 7, 3, 2}, {0, 0, -1}}, {{5, 6, 2, 1}, {1, 0, 0}},  {{7, 6, 5, 4}, {0, 1, 0}}};
  const Vector2 uvs[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  // Corners are repeated per face so that each face has its own normals: 6 x 4 vertices, 6 x 2 x 3
  // indices.
  ASSERT_EQ(d.vertices.size(), 24u);
  ASSERT_EQ(d.normals.size(), 24u);
  ASSERT_EQ(d.uv.size(), 24u);
  ASSERT_EQ(d.triangles.size(), 36u);
  for (int f = 0; f < 6; ++f) {
    const int b = f * 4;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(d.vertices[b + k], p[faces[f].corners[k]]) << "face " << f << " corner " << k;
      EXPECT_EQ(d.normals[b + k], faces[f].normal) << "face " << f;
      EXPECT_EQ(d.uv[b + k], uvs[k]) << "face " << f;
    }
    // Two triangles share the diagonal b + 3 to b + 1; face 1 gives 7, 5, 4 and 7, 6, 5.
    const int expected[6] = {b + 3, b + 1, b, b + 3, b + 2, b + 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(d.triangles[f * 6 + k], expected[k]) << "face " << f;
  }
}

TEST(BrickMesh, SpansHalfTheSizesEachWayAndFacesOut) {
  DWG::BrickMeshData d = DWG::BrickMesh(2, 1, 4);
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Vector3& v : d.vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  EXPECT_EQ(lo, (Vector3{-1, -0.5f, -2}));
  EXPECT_EQ(hi, (Vector3{1, 0.5f, 2}));
  for (std::size_t t = 0; t < d.triangles.size(); t += 3) {
    Vector3 a = d.vertices[d.triangles[t]], b = d.vertices[d.triangles[t + 1]], c = d.vertices[d.triangles[t + 2]];
    EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), d.normals[d.triangles[t]]), 0.0f) << "triangle " << t / 3;
  }
}

}  // namespace
