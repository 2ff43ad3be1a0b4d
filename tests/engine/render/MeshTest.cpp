// Meshes from arrays, generated primitives and renderer world bounds.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"

using namespace engine::render;
using common::Vector3;

namespace {

// Checks mesh data and renderer bounds without drawing a picture. The mesh tests build geometry
// either from a factory or from hand-set arrays, then compare sizes, winding, normals and index
// order with values worked out by hand. The bounds tests go one step further: a mesh is hung on a
// scene object, and the world box is read back through its renderer, so the transform chain is
// covered too.
TEST(MeshTest, PrimitivesFaceOutwardAndHaveTheirSizes) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
  };
  const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Cylinder, {1, 2, 1}},
                        {PrimitiveType::Plane, {10, 0, 10}},  {PrimitiveType::Quad, {1, 1, 0}}};
  for (const Case& c : cases) {
    auto m = Mesh::CreatePrimitive(c.type);
    SCOPED_TRACE(m->name);
    // An empty list must stop the test here, because the winding loop below would then run zero
    // times and report no wrong triangles.
    ASSERT_FALSE(m->triangles().empty());
    EXPECT_EQ(m->normals().size(), m->vertices().size());
    EXPECT_EQ(m->uv().size(), m->vertices().size());
    Vector3 size = m->bounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    // Front faces wind clockwise seen from outside, the way the renderer culls: the face
    // normal from the winding must agree with the vertex normals of every triangle.
    const auto& v = m->vertices();
    const auto& n = m->normals();
    const auto& t = m->triangles();
    int wrong = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vector3 f = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
      // Only the sign matters, so neither side is normalised. A degenerate triangle has a zero
      // cross product and counts as wrong too.
      if (Vector3::Dot(f, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(MeshTest, ArraysRecomputedBoundsAndRefusedIndices) {
  common::Log log = test_support::QuietLog();
  Mesh m("Tri");
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, -1}});
  EXPECT_TRUE(m.SetTriangles({0, 1, 2}, &log));
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds().Min(), (Vector3{0, 0, -1}));
  EXPECT_EQ(m.bounds().Max(), (Vector3{2, 3, 0}));
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 3u);
  // The edges (2,0,0) and (0,3,-1) cross to (0,2,6), about 6.32 long, so a length of 1 shows the
  // normal was scaled to unit length.
  EXPECT_NEAR(std::fabs(m.normals()[0].Magnitude()), 1.0f, 1e-5f);

  // Read after the recalculations, so that only the two refused calls lie between this value and
  // the later comparison.
  uint64_t before = m.version();
  EXPECT_FALSE(m.SetTriangles({0, 1, 3}, &log));
  // Both indices are in range here; the list is refused because two indices do not make a whole
  // triangle.
  EXPECT_FALSE(m.SetTriangles({0, 1}, &log));
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2})) << "a refused list leaves the old triangles";
  EXPECT_EQ(m.version(), before);
  EXPECT_TRUE(log.Contains(common::LogLevel::Error, "Mesh \"Tri\": triangle index 3 is outside the 3 vertices"));
  // New vertices of another count drop normals and uvs that no longer match.
  m.SetVertices({{0, 0, 0}});
  EXPECT_TRUE(m.normals().empty());
}

TEST(MeshTest, BrickBoxHasTheWallKitLayout) {
  auto b = Mesh::CreateBox({2, 1, 0.5f});  // length x, width y, height z
  // Six faces with four vertices of their own give 24, and two triangles per face give 36 indices.
  // The sixth face therefore starts at vertex 5 * 4 = 20.
  ASSERT_EQ(b->vertices().size(), 24u);
  ASSERT_EQ(b->triangles().size(), 36u);
  EXPECT_EQ(b->vertices()[0], (Vector3{-1, -0.5f, 0.25f}));  // bottom face starts at p0
  EXPECT_EQ(b->normals()[20], (Vector3{0, 1, 0}));           // top face last
  EXPECT_EQ(b->uv()[1], (common::Vector2{0, 1}));
  EXPECT_EQ((std::vector<int>(b->triangles().begin(), b->triangles().begin() + 6)), (std::vector<int>{3, 1, 0, 3, 2, 1}));
}

class BoundsTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallRenderer(rt, RenderMode::Null); }
  // Constructed with the fixture, so it exists before SetUp installs the renderer into it. Each
  // test gets a fresh one.
  engine::Runtime rt{rendertest::Options()};
};

TEST_F(BoundsTest, WorldBoundsOfARotatedScaledBox) {
  struct Case {
    Vector3 parentPos, pos, euler, scale, centre, extents;
  };
  // Sine and cosine of 45 degrees. Half sizes 1 and 0.5 turned by that angle reach 0.7071 * 1 +
  // 0.7071 * 0.5, about 1.06, along both x and z.
  const float c45 = std::sqrt(0.5f);
  const Case cases[] = {
      {{0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {2, 1, 1}, {1, 2, 3}, {1, 0.5f, 0.5f}},
      {{0, 0, 0}, {0, 0, 0}, {0, 90, 0}, {2, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 1}},
      {{0, 0, 0}, {0, 1, 0}, {0, 45, 0}, {2, 1, 1}, {0, 1, 0}, {c45 * 1.5f, 0.5f, c45 * 1.5f}},
      {{10, 0, 0}, {0, 1, 0}, {0, 0, 90}, {4, 2, 1}, {10, 1, 0}, {1, 2, 0.5f}},
  };
  auto cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
  for (const Case& c : cases) {
    engine::SceneObject* parent = rt.CreateObject("Parent");
    parent->transform().SetPosition(c.parentPos);
    engine::SceneObject* o = rt.CreateObject("Box", parent);
    o->transform().SetLocalPosition(c.pos);
    o->transform().SetLocalEulerAngles(c.euler);
    o->transform().SetLocalScale(c.scale);
    o->AddComponent<MeshFilter>()->mesh = cube;
    auto* r = o->AddComponent<MeshRenderer>();
    // Read with no tick in between, so the bounds must already reflect the transform set just
    // above.
    common::Bounds b = r->bounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.center[i], c.centre[i], 1e-4f) << "axis " << i << " euler y " << c.euler.y;
      EXPECT_NEAR(b.extents[i], c.extents[i], 1e-4f) << "axis " << i << " euler y " << c.euler.y;
    }
  }
}

TEST_F(BoundsTest, SkinnedRendererUsesItsOwnMesh) {
  engine::SceneObject* o = rt.CreateObject("Figure");
  auto* s = o->AddComponent<SkinnedMeshRenderer>();
  // With no mesh assigned there is nothing to draw, and the answer is null.
  EXPECT_EQ(s->drawnMesh(), nullptr);
  s->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Capsule);
  o->transform().SetPosition({0, 1, 0});
  // The capsule is 2 units high, so it extends 1 from its centre, which sits at the object's
  // height of 1.
  EXPECT_NEAR(s->bounds().extents.y, 1.0f, 1e-4f);
  EXPECT_NEAR(s->bounds().center.y, 1.0f, 1e-4f);
  EXPECT_EQ(o->GetComponent<MeshRenderer>(), s) << "found as a mesh renderer too";
}

}  // namespace
