/*
 * Checks the arithmetic between local and world poses, and that a world pose survives reparenting.
 * Objects come from the fixture's runtime, and positions and directions are compared with values
 * worked out by hand, within a small tolerance because rotations are computed in floating point.
 */
#include "CoreFixture.h"

#include "common/Quaternion.h"

using common::Quaternion;
using common::Vector3;
using namespace coretest;

namespace {
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(CoreTest, ChildPoseFollowsItsParent) {
  auto* p = rt().CreateObject("P");
  auto* c = rt().CreateObject("C", p);
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  p->transform().SetLocalScale({2, 2, 2});
  c->transform().SetLocalPosition({0, 0, 1});
  // (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by 10 along x, which
  // gives 12.
  ExpectVec(c->transform().position(), {12, 0, 0});  // forward of the parent is +x now, scaled by 2
  ExpectVec(c->transform().forward(), {1, 0, 0});
  ExpectVec(p->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
  c->transform().SetPosition({10, 4, 0});
  // The world offset (0, 4, 0) is halved by the parent's scale; the turn about y leaves it alone.
  ExpectVec(c->transform().localPosition(), {0, 2, 0});
}

TEST_F(CoreTest, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
  auto* a = rt().CreateObject("A");
  auto* b = rt().CreateObject("B");
  a->transform().SetPosition({1, 2, 3});
  a->transform().SetRotation(Quaternion::Euler(10, 20, 30));
  b->transform().SetPosition({-5, 0, 0});
  b->transform().SetRotation(Quaternion::Euler(0, 45, 0));
  a->transform().SetParent(&b->transform());
  ExpectVec(a->transform().position(), {1, 2, 3});
  // An angle is compared because a quaternion and its negative stand for the same rotation.
  EXPECT_LT(Quaternion::Angle(a->transform().rotation(), Quaternion::Euler(10, 20, 30)), 0.01f);
  EXPECT_FALSE(b->transform().SetParent(&a->transform()));
  EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST_F(CoreTest, LookAtRotateAndTranslate) {
  auto* o = rt().CreateObject("O");
  o->transform().LookAt({0, 0, -5});
  ExpectVec(o->transform().forward(), {0, 0, -1});
  // Rotate adds to the current rotation, so the turn below needs a known start.
  o->transform().SetRotation(Quaternion::Identity());
  o->transform().Rotate({0, 90, 0});
  o->transform().Translate({0, 0, 2});  // along its own forward, which is +x now
  ExpectVec(o->transform().position(), {2, 0, 0});
  o->transform().Translate({0, 0, 2}, engine::Space::World);
  ExpectVec(o->transform().position(), {2, 0, 2});
  uint64_t v = o->transform().version();
  o->transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_GT(o->transform().version(), v);
}
