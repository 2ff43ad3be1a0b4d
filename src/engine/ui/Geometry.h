#pragma once
// Screen rectangles of the UI: pixels, origin at the top left, y downwards (the GUI's own
// convention). Pointer positions from input have their origin at the bottom left; FromInput
// converts them.
#include "common/Vector.h"

namespace engine::ui {

struct ScreenRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr ScreenRect() = default;
  constexpr ScreenRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const ScreenRect&) const = default;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  common::Vector2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open on the far edges so that two touching rectangles never both contain a point.
  bool Contains(common::Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// The part two rectangles share; empty (zero size) where they do not meet.
inline ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
  const float x = a.x > b.x ? a.x : b.x, y = a.y > b.y ? a.y : b.y;
  const float right = a.xMax() < b.xMax() ? a.xMax() : b.xMax(), bottom = a.yMax() < b.yMax() ? a.yMax() : b.yMax();
  return {x, y, right > x ? right - x : 0.0f, bottom > y ? bottom - y : 0.0f};
}

// Bottom-left origin (input) to top-left origin (GUI) and back: the same formula both ways.
inline common::Vector2 FlipY(common::Vector2 p, float screenHeight) { return {p.x, screenHeight - p.y}; }

}  // namespace engine::ui
