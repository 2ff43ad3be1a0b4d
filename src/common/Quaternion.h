#pragma once
#include "common/Vector.h"

namespace common {

// Unit rotation. Euler angles are degrees; a rotation from Euler angles turns about z first,
// then about x, then about y (each about the fixed world axes).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  constexpr bool operator==(const Quaternion&) const = default;
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y,
            w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x,
            w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), u the vector part
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }

  Quaternion Inverse() const {
    float n = x * x + y * y + z * z + w * w;
    if (n <= 0.0f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  Quaternion Normalized() const;
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w); }

  // Euler angles in degrees, each read back in 0..360.
  Vector3 EulerAngles() const;
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Rotation whose forward (z) is along `forward` and whose up is as close to `up` as allowed.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest rotation carrying direction `from` onto direction `to`.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped to 0..1
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);   // normalised, t clamped
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
};

}  // namespace common
