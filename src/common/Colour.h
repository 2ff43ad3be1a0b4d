/*
 * A plain RGBA value with exact comparison, a few named constants and a blend; its default is
 * opaque black.
 */
#pragma once
#include <cmath>

namespace common {

// Four 32-bit floats, normally 0..1 (scene data may hold larger values and they are kept).
struct Colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Colour() = default;
  constexpr Colour(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Colour&) const = default;

  static constexpr Colour White() { return {1, 1, 1, 1}; }
  static constexpr Colour Black() { return {0, 0, 0, 1}; }
  static constexpr Colour Red() { return {1, 0, 0, 1}; }
  static constexpr Colour Green() { return {0, 1, 0, 1}; }
  static constexpr Colour Blue() { return {0, 0, 1, 1}; }
  static constexpr Colour Clear() { return {0, 0, 0, 0}; }
  // Blends all four channels, alpha included. Only t is held to 0..1, so channels above 1 survive:
  // from 0 to 4 at t = 0.5 gives 2.
  static Colour Lerp(Colour x, Colour y, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace common
