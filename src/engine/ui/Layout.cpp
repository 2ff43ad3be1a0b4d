/*
 * Turns the UI's reference-pixel layout numbers into screen rectangles. A canvas scale is computed
 * from screen size and density, and the rectangle and grid code then multiplies its offsets and
 * sizes by the scale it is handed. Nothing here walks the tree: parent rectangles and scale come
 * in as arguments, and canvases only register with the UI service.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/UiService.h"

namespace engine::ui {

void Canvas::OnEnable() {
  if (auto* s = runtime().Service<UiService>()) s->Track(this, true);
}
void Canvas::OnDisable() {
  if (auto* s = runtime().Service<UiService>()) s->Track(this, false);
}

float Canvas::ScaleFor(common::Vector2 screen, common::Vector2 reference, float match, float dpi) {
  return ScaleForControl(screen, reference, match, dpi, kControlHeight);
}

float Canvas::ScaleForControl(common::Vector2 screen, common::Vector2 reference, float match, float dpi,
                              float controlHeight) {
  // Negated comparisons also catch NaN, which would otherwise reach the logarithms below.
  if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
  match = std::clamp(match, 0.0f, 1.0f);
  // Blending in log space keeps a screen twice as wide and half as high at scale 1 for 0.5.
  float lw = std::log2(screen.x / reference.x);
  float lh = std::log2(screen.y / reference.y);
  const float scale = std::exp2(lw + (lh - lw) * match);
  if (!UsableDpi(dpi) || !(controlHeight > 0.0f)) return scale;
  constexpr float kMmPerInch = 25.4f;
  const float pixelsPerMm = dpi / kMmPerInch;
  // At 460 dpi there are about 18.1 pixels per mm, so low is 7 * 18.1 / 72 = 1.76; a 2400 x 1080
  // screen against 1280 x 720 blends to 1.68 and is raised to 1.76.
  const float low = kMinControlMm * pixelsPerMm / controlHeight;
  const float high = kMaxControlMm * pixelsPerMm / controlHeight;
  return std::clamp(scale, low, high);
}

ScreenRect RectLayout::Place(const ScreenRect& parent, float scale) const {
  // Work in y-up space relative to the parent's bottom left, then flip.
  const float minX = parent.width * anchorMin.x, maxX = parent.width * anchorMax.x;
  const float minY = parent.height * anchorMin.y, maxY = parent.height * anchorMax.y;
  const float w = (maxX - minX) + size.x * scale;
  const float h = (maxY - minY) + size.y * scale;
  const float px = minX + (maxX - minX) * pivot.x + position.x * scale;
  const float py = minY + (maxY - minY) * pivot.y + position.y * scale;
  const float left = px - w * pivot.x;
  const float bottom = py - h * pivot.y;
  // Position uses the unclamped size, so a negative size yields an empty rectangle.
  return {parent.x + left, parent.y + parent.height - (bottom + h), std::max(w, 0.0f), std::max(h, 0.0f)};
}

int GridLayout::ColumnsFor(const ScreenRect& area, float scale) const {
  // Zero and negative counts both fall through to fitting by width: 620 pixels with cells of 200
  // and spacing 10 give 630 / 210 = 3.
  if (constraintCount > 0) return constraintCount;
  const float inner = area.width - static_cast<float>(paddingLeft + paddingRight) * scale;
  const float step = (cellSize.x + spacing.x) * scale;
  if (!(step > 0.0f)) return 1;
  // One more cell fits when only its trailing spacing would overflow.
  return std::max(1, static_cast<int>(std::floor((inner + spacing.x * scale) / step)));
}

ScreenRect GridLayout::Cell(int index, const ScreenRect& area, float scale) const {
  // At least 1, so the division holds; index 7 in three columns is row 2, column 1.
  const int columns = ColumnsFor(area, scale);
  const int row = index / columns, column = index % columns;
  const float x = area.x + (static_cast<float>(paddingLeft) + static_cast<float>(column) * (cellSize.x + spacing.x)) * scale;
  const float y = area.y + (static_cast<float>(paddingTop) + static_cast<float>(row) * (cellSize.y + spacing.y)) * scale;
  return {x, y, cellSize.x * scale, cellSize.y * scale};
}

void ScrollView::ScrollBy(float referencePixels) {
  // A NaN would pass through the clamp and stick in scroll.
  if (!std::isfinite(referencePixels)) return;
  scroll = std::clamp(scroll + referencePixels, 0.0f, maxScroll_);
}

}  // namespace engine::ui
