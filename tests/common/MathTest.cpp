// Rotation helpers checked against GLM, an independent quaternion library.
#include <gtest/gtest.h>

#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "common/MathUtil.h"
#include "common/Matrix4.h"
#include "common/Quaternion.h"

using common::Quaternion;
using common::Vector3;

namespace {

// Takes degrees, as the helpers under test do. GLM does not normalise the axis, so callers must
// pass one of unit length.
glm::quat G(float deg, glm::vec3 axis) { return glm::angleAxis(glm::radians(deg), axis); }
// About z first, then x, then y.
glm::quat GlmEuler(float x, float y, float z) {
  // A quaternion product applies its rightmost factor first, so z stands last here.
  return G(y, {0, 1, 0}) * G(x, {1, 0, 0}) * G(z, {0, 0, 1});
}
// Compares what the rotations do to vectors, not their components, because q and -q are the same
// rotation. The fourth probe mixes all three axes.
void ExpectSameRotation(const Quaternion& q, const glm::quat& g) {
  const Vector3 probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.7f, 0.2f}};
  for (Vector3 p : probes) {
    Vector3 a = q * p;
    glm::vec3 b = g * glm::vec3(p.x, p.y, p.z);
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
  }
}
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
  float x, y, z;
};

}  // namespace

TEST(Rotation, EulerMatchesIndependentCompositionAndReadsBackIn0To360) {
  // At 90 about x, the y and z turns share one axis, so the angles read back are not unique. That
  // is why the loop compares rebuilt rotations instead of the angles.
  const EulerCase cases[] = {{0, 0, 0},    {90, 0, 0},   {0, 90, 0},    {0, 0, 90},   {30, 45, 60},
                             {-30, 200, 10}, {10, 350, 270}, {45, -90, 0}, {80, 10, 170}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    Quaternion q = Quaternion::Euler(c.x, c.y, c.z);
    ExpectSameRotation(q, GlmEuler(c.x, c.y, c.z));
    Vector3 back = q.EulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Reading back and rebuilding gives the same rotation (angles may differ by equivalence).
    ExpectSameRotation(Quaternion::Euler(back), GlmEuler(c.x, c.y, c.z));
  }
  // Here the angles are unique up to full turns, so they can be compared directly: -30 reads back
  // as -30 + 360 = 330. The tolerance is wider because these values are degrees in the hundreds.
  ExpectVec(Quaternion::Euler(-30, 200, 10).EulerAngles(), {330, 200, 10}, 1e-3f);
}

TEST(Rotation, PositiveYawTurnsForwardTowardsRight) {
  // Left-handed, y up: a quarter turn about y carries forward (z) onto right (x).
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
}

TEST(Rotation, AngleAxisAndLerpAgreeWithGlm) {
  // The axis is passed at length sqrt(14), so this also checks that AngleAxis normalises it, which
  // the GLM side has to do by hand.
  Quaternion a = Quaternion::AngleAxis(40, {1, 2, 3});
  ExpectSameRotation(a, G(40, glm::normalize(glm::vec3(1, 2, 3))));
  Quaternion b = Quaternion::AngleAxis(-120, {0, 1, 0});
  glm::quat ga = G(40, glm::normalize(glm::vec3(1, 2, 3))), gb = G(-120, {0, 1, 0});
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    ExpectSameRotation(Quaternion::Slerp(a, b, t), glm::slerp(ga, gb, t));
  }
  // Clamped: beyond the ends stays at the ends.
  ExpectSameRotation(Quaternion::Slerp(a, b, 2.0f), gb);
}

TEST(Rotation, LookRotationPointsForwardAndKeepsUpInPlane) {
  const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {-0.2f, -0.9f, 0.1f}};
  for (Vector3 d : dirs) {
    Quaternion q = Quaternion::LookRotation(d, Vector3::Up());
    ExpectVec(q * Vector3::Forward(), d.Normalized());
    Vector3 right = q * Vector3::Right();
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);  // no roll: right stays level
    // A level right vector would also fit a camera hanging upside down; a positive y of the turned
    // up vector rules that out.
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
  }
  // Straight up along the up axis still gives a valid rotation.
  ExpectVec(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up());
}

TEST(Rotation, FromToRotationIsTheShortestArc) {
  struct Case {
    // Covers a quarter turn, no turn, a half turn where the cross product is zero and gives no
    // axis, and a pair of unequal lengths.
    Vector3 from, to;
  } cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 2, 3}, {-3, 0.5f, 1}}};
  for (const auto& c : cases) {
    Quaternion q = Quaternion::FromToRotation(c.from, c.to);
    ExpectVec(q * c.from.Normalized(), c.to.Normalized());
    // Many rotations carry one direction onto another; only the shortest turns by exactly the
    // angle between them. The tolerance is in degrees and loose, since an arc cosine loses
    // precision near 0 and 180.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
  }
}

TEST(Rounding, TiesGoToEven) {
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  // Exact comparison is fine for whole results, and -0.0 equals 0, so -0.5 may give either zero.
  // Rounding ties away from zero would fail at 0.5 and 2.5, giving 1 and 3.
  for (const auto& c : cases) EXPECT_EQ(common::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Matrix, TrsInverseRoundTripsAPoint) {
  common::Matrix4 m = common::Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Vector3 p{0.5f, -1, 2};
  ExpectVec(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f);
  // Scale and rotation leave the origin in place, so only the translation shows.
  ExpectVec(m.MultiplyPoint3x4({0, 0, 0}), {1, 2, 3});
}
