/*
 * Checks the geometry behind breaking: convex solids are made, clipped by planes, split into
 * Voronoi cells around seed points and turned into mesh arrays. ExpectWellFormed is the common
 * test of a solid's shape, applied to primitives, clipped solids and cells alike. Volumes then
 * show that nothing is lost or counted twice. The seed decides the points and the points decide
 * the cells, so repeatability is tested through both steps together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "destruction/ConvexCut.h"

namespace {

using destruction::ConvexSolid;
using destruction::CutPlane;
using destruction::DVec3;

constexpr double kPi = 3.14159265358979323846;

// Every face planar, wound so Cross(b - a, c - a) runs along its outward normal, and every
// corner on or inside every other face's plane (the solid is convex and closed).
void ExpectWellFormed(const ConvexSolid& s) {
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_FALSE(s.empty());
  for (const auto& f : s.faces) {
    ASSERT_GE(f.corners.size(), 3u);
    for (std::size_t i = 0; i < f.corners.size(); ++i) {
      const DVec3& a = f.corners[i];
      const DVec3& b = f.corners[(i + 1) % f.corners.size()];
      const DVec3& c = f.corners[(i + 2) % f.corners.size()];
      // The small negative bound lets three corners in a line pass, whose cross product is zero up
      // to rounding. The indices wrap, so the last corners are checked with the first.
      EXPECT_GT(DVec3::Dot(DVec3::Cross(b - a, c - a), f.normal), -1e-12);
      EXPECT_NEAR(DVec3::Dot(f.normal, a - f.corners[0]), 0.0, 1e-9);
    }
    for (const auto& g : s.faces)
      for (const DVec3& p : g.corners) EXPECT_LE(DVec3::Dot(f.normal, p - f.corners[0]), 1e-9);
  }
}

TEST(ConvexSolid, PrimitivesHaveTheirVolumes) {
  struct Case {
    const char* name;
    ConvexSolid solid;
    double volume, tolerance, centreTolerance;
  };
  // Box takes full sizes, so 2 x 1 x 4 gives 8. The 16-sided prism holds about 2.296, less than
  // the 2.356 of a round cylinder, so the exact prism formula allows a tight tolerance.
  const Case cases[] = {
      {"box", ConvexSolid::Box({2, 1, 4}), 8.0, 1e-9, 1e-9},
      // An n-gon prism: n/2 r^2 sin(2 pi / n) h.
      {"cylinder", ConvexSolid::Cylinder(0.5, 3, 16), 8 * 0.25 * std::sin(2 * kPi / 16) * 3, 1e-9, 1e-9},
      // Tangent facets sit a little outside the sphere.
      {"sphere", ConvexSolid::Sphere(1, 96), 4.0 / 3.0 * kPi, 0.15, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectWellFormed(c.solid);
    EXPECT_NEAR(c.solid.Volume(), c.volume, c.tolerance);
    DVec3 centre = c.solid.Centroid();
    // The sphere's facets are not quite symmetric.
    EXPECT_NEAR(centre.Length(), 0.0, c.centreTolerance);
  }
}

TEST(ConvexSolid, ClipKeepsTheInnerSideAndCapsIt) {
  ConvexSolid s = ConvexSolid::Box({2, 2, 2});
  ASSERT_TRUE(s.Clip({{1, 0, 0}, 0.5}));  // keep x <= 0.5
  ExpectWellFormed(s);
  // The box spans -1 to 1, so 1.5 of its width remains over a 2 x 2 section. The cap takes the
  // place of the lost x = 1 face, which keeps six faces.
  EXPECT_NEAR(s.Volume(), 1.5 * 4, 1e-9);
  EXPECT_EQ(s.faces.size(), 6u);

  // A diagonal cut through a corner adds a triangular face.
  ConvexSolid t = ConvexSolid::Box({2, 2, 2});
  DVec3 n{1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  // The plane is x + y + z = 2.5. Only the corner (1, 1, 1) with sum 3 lies outside; its
  // neighbours have sum 1, so three edges are cut and the cap is a triangle.
  ASSERT_TRUE(t.Clip({n, DVec3::Dot(n, {1, 1, 0.5})}));
  ExpectWellFormed(t);
  EXPECT_EQ(t.faces.size(), 7u);

  // Planes that miss leave it whole; a plane with everything outside empties it.
  ConvexSolid u = ConvexSolid::Box({2, 2, 2});
  EXPECT_TRUE(u.Clip({{0, 1, 0}, 5}));
  EXPECT_NEAR(u.Volume(), 8, 1e-9);
  // Clip's result tells whether anything is left: nothing in the box has y <= -5.
  EXPECT_FALSE(u.Clip({{0, 1, 0}, -5}));
  EXPECT_TRUE(u.empty());
}

TEST(VoronoiCut, CellsTileTheSolidWithoutOverlap) {
  struct Case {
    const char* name;
    ConvexSolid solid;
    int pieces;
  };
  const Case cases[] = {{"box", ConvexSolid::Box({3, 2, 1}), 12},
                        {"cylinder", ConvexSolid::Cylinder(0.6, 4, 12), 10},
                        {"sphere", ConvexSolid::Sphere(1, 48), 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto points = destruction::SeedPoints(c.solid, c.pieces, 42);
    ASSERT_EQ(static_cast<int>(points.size()), c.pieces);
    for (const DVec3& p : points) EXPECT_TRUE(c.solid.Contains(p));
    auto cells = destruction::VoronoiCut(c.solid, points);
    // The count must match before cells[i] can be paired with points[i] below.
    ASSERT_EQ(static_cast<int>(cells.size()), c.pieces);
    double total = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ExpectWellFormed(cells[i]);
      total += cells[i].Volume();
      // Each cell holds its own seed point and no other.
      for (std::size_t j = 0; j < points.size(); ++j) EXPECT_EQ(cells[i].Contains(points[j], 1e-9), i == j);
    }
    // Together with the seed checks, an equal sum rules out gaps and overlaps that change the
    // volume. The tolerance scales with the solid.
    EXPECT_NEAR(total, c.solid.Volume(), 1e-6 * c.solid.Volume());
  }
}

TEST(VoronoiCut, SameSeedSamePiecesOtherSeedOtherPieces) {
  ConvexSolid box = ConvexSolid::Box({2, 2, 2});
  auto a = destruction::VoronoiCut(box, destruction::SeedPoints(box, 9, 7));
  auto b = destruction::VoronoiCut(box, destruction::SeedPoints(box, 9, 7));
  auto c = destruction::VoronoiCut(box, destruction::SeedPoints(box, 9, 8));
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The counts are asserted first so that the loops cannot index past the second result.
    // Coordinates are compared exactly, since the same seed must repeat the same arithmetic.
    ASSERT_EQ(a[i].faces.size(), b[i].faces.size());
    for (std::size_t f = 0; f < a[i].faces.size(); ++f)
      for (std::size_t k = 0; k < a[i].faces[f].corners.size(); ++k) {
        EXPECT_EQ(a[i].faces[f].corners[k].x, b[i].faces[f].corners[k].x);
        EXPECT_EQ(a[i].faces[f].corners[k].y, b[i].faces[f].corners[k].y);
        EXPECT_EQ(a[i].faces[f].corners[k].z, b[i].faces[f].corners[k].z);
      }
  }
  ASSERT_FALSE(c.empty());
  EXPECT_NE(a[0].Centroid().x, c[0].Centroid().x);
}

TEST(VoronoiCut, RepeatedSeedPointGivesOneCell) {
  ConvexSolid box = ConvexSolid::Box({2, 2, 2});
  auto cells = destruction::VoronoiCut(box, {{0.5, 0, 0}, {0.5, 0, 0}, {-0.5, 0, 0}});
  double total = 0;
  for (const auto& c : cells) total += c.Volume();
  // The cut between x = 0.5 and x = -0.5 halves the box into 4 and 4. If both equal seeds kept a
  // cell the total would be 12, and if both lost it, 4.
  EXPECT_NEAR(total, 8, 1e-9);
}

TEST(MeshArrays, FacesBecomeFlatTrianglesFacingOut) {
  ConvexSolid s = ConvexSolid::Cylinder(1, 2, 6);
  auto m = destruction::ToMeshArrays(s);
  // Six quads and two hexagons.
  EXPECT_EQ(m.vertices.size(), 6u * 4 + 2 * 6);
  // An n-cornered face gives n - 2 triangles: two for each quad, four for each hexagon, 20 in all
  // and 60 indices.
  EXPECT_EQ(m.triangles.size(), 3u * (6 * 2 + 2 * 4));
  EXPECT_EQ(m.normals.size(), m.vertices.size());
  EXPECT_EQ(m.uv.size(), m.vertices.size());
  for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
    auto a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    auto f = common::Vector3::Cross(b - a, c - a);
    EXPECT_GT(common::Vector3::Dot(f, m.normals[m.triangles[t]]), 0.0f);
  }
}

}  // namespace
