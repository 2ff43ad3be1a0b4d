/*
 * Implements the vector, bounds and quaternion operations too long for their headers. Angles go in
 * and come out in degrees, with radians used only inside. Degenerate input gets a defined result
 * instead of a division by zero: directions without length give a zero angle, a zero projection or
 * the identity rotation. The rotation builders rest on AngleAxis, FromBasis and Normalized, and
 * RotateTowards rests on Angle and Slerp.
 */
#include "common/MathUtil.h"
#include "common/Quaternion.h"
#include "common/Vector.h"

#include <algorithm>

namespace common {

float Vector2::SignedAngle(Vector2 a, Vector2 b) {
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  float c = Clamp(Dot(a, b) / d, -1.0f, 1.0f);
  float angle = std::acos(c) * kRadToDeg;
  // The cross product gives the sign: from (1, 0) to (0, 1) it is 1, so the angle is +90; the
  // other way round it is -90.
  float cross = a.x * b.y - a.y * b.x;
  return cross < 0.0f ? -angle : angle;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 from, Vector3 to, float maxStep) {
  Vector3 d = to - from;
  float m = d.Magnitude();
  // The zero test matters when maxStep is negative, as coincident points would otherwise divide 0
  // by 0.
  if (m <= maxStep || m == 0.0f) return to;
  return from + d / m * maxStep;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sq = onNormal.SqrMagnitude();
  if (sq < 1e-15f) return {};
  // Dividing by the squared length lets the normal have any length: (3, 4, 0) on (2, 0, 0) gives
  // (2, 0, 0) * 6 / 4 = (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sq);
}

// A zero normal projects to zero, so v comes back unchanged.
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

float Vector3::Angle(Vector3 a, Vector3 b) {
  float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (d < 1e-15f) return 0.0f;
  return std::acos(Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * kRadToDeg;
}

void Bounds::Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
void Bounds::Encapsulate(const Bounds& b) {
  *this = FromMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
}
bool Bounds::Contains(Vector3 p) const {
  Vector3 mn = Min(), mx = Max();
  // Points on a face count as inside, just as touching boxes count as intersecting below.
  return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}
bool Bounds::Intersects(const Bounds& b) const {
  Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Quaternion Quaternion::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n < 1e-12f) return Identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.Normalized();
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // A quaternion holds half the angle: 90 degrees about up gives (0, 0.707, 0, 0.707).
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // About z first, then x, then y: q = qy * qx * qz.
  Quaternion qx = AngleAxis(xDeg, Vector3::Right());
  Quaternion qy = AngleAxis(yDeg, Vector3::Up());
  Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
  return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  // Rotation matrix entries of q (column vectors).
  float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float m02 = 2 * (q.x * q.z + q.w * q.y);
  float m10 = 2 * (q.x * q.y + q.w * q.z);
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float m12 = 2 * (q.y * q.z - q.w * q.x);
  float m20 = 2 * (q.x * q.z - q.w * q.y);
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
  // For this rotation order m12 is minus the sine of the x angle. Clamping keeps asin from
  // returning NaN, and the results wrap to 0..360, so a pitch of -30 reads as 330.
  float sx = Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999995f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: z folds into y.
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {Repeat360(ex * kRadToDeg), Repeat360(ey * kRadToDeg), Repeat360(ez * kRadToDeg)};
}

// Expects unit axes at right angles to each other. Each branch takes the root for a component that
// is large enough to divide by: half a turn about y has trace -1 and m11 = 1, so s = 4 and y = 1.
static Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
  // Columns are the rotated x, y and z axes.
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  if (r.SqrMagnitude() < 1e-12f) {
    // Up and forward are parallel: turn from the world forward instead.
    return FromToRotation(Vector3::Forward(), f);
  }
  r = r.Normalized();
  // Recomputes up at right angles to forward, so the caller's up need only be roughly right.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  if (d <= -1.0f + 1e-7f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    // When `from` lies along the x axis the first cross product vanishes, so the y axis serves
    // instead.
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product and 1 + d are the sine and cosine of the half angle, both scaled by the same
  // factor, which Normalized removes. At opposite directions both reach zero, hence the branch
  // above.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::fmin(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // q and -q are the same rotation, so the sign of the dot product is dropped. Angles under about
  // 0.16 degrees count as zero, which makes RotateTowards finish on its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  Quaternion bb = b;
  float c = Dot(a, b);
  // Flipping b takes the shorter way round.
  if (c < 0.0f) {
    c = -c;
    bb = {-b.x, -b.y, -b.z, -b.w};
  }
  // Nearly equal rotations would divide by a sine close to zero; a normalized linear blend is
  // practically the same there.
  if (c > 0.9995f) return Lerp(a, bb, t);
  float theta = std::acos(Clamp(c, -1.0f, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + bb.x * wb, a.y * wa + bb.y * wb, a.z * wa + bb.z * wb, a.w * wa + bb.w * wb}.Normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float u = 1.0f - t, v = t * sign;
  return Quaternion{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}.Normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // A 30 degree limit on a 90 degree gap gives t = 1/3. A negative limit is clamped to 0 in Slerp,
  // so it does not turn away.
  return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

}  // namespace common
