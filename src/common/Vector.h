/*
 * Supplies float vectors for the plane and for space, a planar point that may be absent, and a box
 * held as centre and half size. Binary operators return new values, while compound assignments
 * change the left operand and return it. Lengths build on one another: SqrMagnitude feeds
 * Magnitude, which feeds Normalized and Distance. Rotations use Vector3::Cross from here, and
 * Quaternion.h gets std::isfinite through the <cmath> included below.
 */
#pragma once
// Value types shared by the engine and the game. All arithmetic is 32-bit float.
// Axes: left-handed, x right, y up, z forward.
#include <cmath>
#include <cstdint>

namespace common {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison of each component, with no tolerance, so results that differ only by rounding
  // compare unequal. A vector holding NaN is not equal even to itself.
  constexpr bool operator==(const Vector2&) const = default;

  // Needs no square root, so it suits comparing lengths, provided the limit is squared too: (3, 4)
  // gives 25 here and 5 from Magnitude.
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Scales to length 1, so (3, 4) becomes (0.6, 0.8). A length of 1e-5 or less gives the zero
  // vector, and so does a NaN length, because the comparison is then false.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // Signed angle in degrees from a to b, counter-clockwise positive (x right, y up).
  static float SignedAngle(Vector2 a, Vector2 b);
  // t is not clamped here, unlike in Vector3::Lerp: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};

inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// A planar point that may be absent (a remembered touch position, for example).
struct OptionalPoint2 {
  Vector2 value;
  bool hasValue = false;

  constexpr OptionalPoint2() = default;
  // Left implicit so that a plain Vector2 can be assigned or passed where an optional point is
  // wanted, and it then counts as present, even at (0, 0).
  constexpr OptionalPoint2(Vector2 v) : value(v), hasValue(true) {}
  void Reset() { hasValue = false; value = {}; }
  explicit operator bool() const { return hasValue; }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  // Returns a copy, so components cannot be assigned through it. An index other than 0 or 1 reads
  // z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Vectors shorter than 1e-5 normalise to zero rather than to noise.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: Cross(Right(), Up()) is (0, 0, 1), which is
  // Forward(), and swapping them gives Back(). Parallel inputs give zero.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to 0..1
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // Unsigned angle between two directions in degrees, 0..180.
  static float Angle(Vector3 a, Vector3 b);
  // std::fmin and std::fmax return the other operand when one is NaN, so a single NaN component
  // does not spread into the result.
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// An axis-aligned box (renderer and collider bounds).
struct Bounds {
  Vector3 center;
  // Kept at zero or above on each axis, otherwise Min() would lie beyond Max().
  Vector3 extents;  // half the size

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.0f; }
  // Each component of mn must not exceed that of mx, or the extents turn negative. Corners (2, 0,
  // 0) and (6, 2, 4) give centre (4, 1, 2) and extents (2, 1, 2).
  static Bounds FromMinMax(Vector3 mn, Vector3 mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  void Encapsulate(Vector3 p);
  void Encapsulate(const Bounds& b);
  bool Contains(Vector3 p) const;
  bool Intersects(const Bounds& b) const;
};

}  // namespace common
