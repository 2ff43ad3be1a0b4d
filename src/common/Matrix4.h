#pragma once
#include "common/Quaternion.h"
#include "common/Vector.h"

namespace common {

// Column-major 4x4 matrix (m[col][row]), the layout GL expects.
struct Matrix4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4 Identity() { return {}; }
  static Matrix4 Translation(Vector3 t);
  static Matrix4 Scaling(Vector3 s);
  static Matrix4 Rotation(const Quaternion& q);
  static Matrix4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  // Left-handed projections mapping view-space z in [near, far] to clip depth -1..1.
  static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
  static Matrix4 Orthographic(float halfHeight, float aspect, float nearZ, float farZ);

  Matrix4 operator*(const Matrix4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;        // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;     // affine
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4 Inverse() const;                       // general inverse; identity when singular
  const float* Data() const { return &m[0][0]; }
};

}  // namespace common
