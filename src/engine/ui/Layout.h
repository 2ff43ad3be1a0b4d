#pragma once
// The retained UI's tree: a canvas is the root of what it draws; below it, objects with a
// rectangle layout are placed relative to their parent's rectangle. Sizes and positions are in
// reference pixels: the canvas scales them with the screen so menus keep their proportions
// from a phone to a desktop window.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

// Root of a drawn UI tree. Disabling the component hides the tree and stops its input.
//
// Scale: the screen's size against `referenceResolution` (blended between width and height by
// `matchWidthOrHeight`) keeps a menu's proportions from a phone to a desktop window. Where the
// platform reports the display's density, the scale is held so that a control of the standard
// height (kControlHeight reference pixels, RectLayout's default) measures between
// kMinControlMm and kMaxControlMm on the glass. The ceiling keeps a button on a large tablet
// of low density from growing to a slab; the layout only gains room. The floor keeps a thumb
// able to hit a control on a small dense phone, where the plain scale would draw it near 6 mm;
// it shrinks the canvas below the reference resolution (a 460 dpi 2400 x 1080 phone has about
// 1360 x 610 reference pixels, a 1080 x 810 one at 420 dpi about 670 x 500), so every shipped
// layout is anchored to the edges and keeps spare room rather than filling 1280 x 720.
// Without a reported density (a desktop driven by a mouse) the screen alone scales.
class Canvas : public Component {
 public:
  // Canvases with a larger order are drawn above and take the pointer first.
  int sortOrder = 0;
  // The screen size the layout was designed for, in pixels.
  common::Vector2 referenceResolution{1280.0f, 720.0f};
  // 0 scales with the width, 1 with the height, between them a geometric blend.
  float matchWidthOrHeight = 0.5f;

  // Reference pixels to screen pixels, for the current screen (set at each layout).
  float scaleFactor() const { return scaleFactor_; }
  // `dpi`: pixels per inch of the display, 0 when unknown (the scale is then unbounded).
  static float ScaleFor(common::Vector2 screen, common::Vector2 reference, float match, float dpi = 0.0f);
  // The same rule for a control of `controlHeight` reference pixels instead of the standard
  // one, for UI that is not on a canvas (the immediate-mode GUI) and has controls of its own size.
  static float ScaleForControl(common::Vector2 screen, common::Vector2 reference, float match, float dpi,
                               float controlHeight);
  // Whether a reported density can be a real display's (a broken driver reports 0 or 10,000).
  static bool UsableDpi(float dpi) { return dpi >= 50.0f && dpi <= 1500.0f; }

  static constexpr float kControlHeight = 72.0f;
  // 7 mm is the least a thumb hits reliably; the platforms' own touch-target guidance (48
  // density-independent pixels, about 7.6 mm) sits just above it, and a higher floor leaves
  // a 1080-pixel-high dense phone too few reference pixels for a menu.
  static constexpr float kMinControlMm = 7.0f;
  static constexpr float kMaxControlMm = 15.0f;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Canvas>& t) {
    t.Field("sortOrder", &Canvas::sortOrder)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  }

 private:
  friend class UiService;
  float scaleFactor_ = 1.0f;
};

// Opacity and input of a whole subtree. Nested groups multiply their opacity; a subtree takes
// input only when every group above it allows it.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  static void Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

// Position and size relative to the parent's rectangle. Anchors and pivot are fractions of the
// parent's rectangle with (0, 0) at its bottom left and (1, 1) at its top right; `position` is
// the pivot's offset from the anchors' reference point and `size` is added to the span of the
// anchors (anchors apart stretch with the parent; anchors together keep a fixed size).
// Offsets are in reference pixels, y up.
class RectLayout : public Component {
 public:
  common::Vector2 anchorMin{0.5f, 0.5f};
  common::Vector2 anchorMax{0.5f, 0.5f};
  common::Vector2 pivot{0.5f, 0.5f};
  common::Vector2 position{0.0f, 0.0f};
  // Large enough for a finger on a phone at the reference resolution.
  common::Vector2 size{240.0f, 72.0f};

  // Where the last layout put it, in screen pixels (top-left origin).
  const ScreenRect& screenRect() const { return screenRect_; }
  // The rectangle inside `parent` (screen pixels) at `scale` screen pixels per reference pixel.
  ScreenRect Place(const ScreenRect& parent, float scale) const;

  static void Describe(TypeBuilder<RectLayout>& t) {
    t.Field("anchorMin", &RectLayout::anchorMin)
        .Field("anchorMax", &RectLayout::anchorMax)
        .Field("pivot", &RectLayout::pivot)
        .Field("position", &RectLayout::position)
        .Field("size", &RectLayout::size);
  }

 private:
  friend class UiService;
  ScreenRect screenRect_;
};

// Places the direct children (those with a rectangle layout) in a grid of equal cells, row by
// row from the top left. Their own anchors are ignored.
class GridLayout : public Component {
 public:
  common::Vector2 cellSize{200.0f, 200.0f};
  common::Vector2 spacing{10.0f, 10.0f};
  int paddingLeft = 0;
  int paddingRight = 0;
  int paddingTop = 0;
  int paddingBottom = 0;
  // Cells per row; 0 fits as many as the width allows.
  int constraintCount = 0;

  // The cell of child number `index` inside `area`, in screen pixels.
  ScreenRect Cell(int index, const ScreenRect& area, float scale) const;
  int ColumnsFor(const ScreenRect& area, float scale) const;

  static void Describe(TypeBuilder<GridLayout>& t) {
    t.Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("paddingLeft", &GridLayout::paddingLeft)
        .Field("paddingRight", &GridLayout::paddingRight)
        .Field("paddingTop", &GridLayout::paddingTop)
        .Field("paddingBottom", &GridLayout::paddingBottom)
        .Field("constraintCount", &GridLayout::constraintCount);
  }
};

// A viewport whose children slide up and down under it, so a list taller than a small phone's
// canvas stays reachable instead of leaving the screen. The children are laid out against the
// viewport's rectangle and moved up by `scroll`; what lies outside the viewport is neither drawn
// nor hit. A finger or the held mouse button dragged up or down over it, past a few pixels
// (so a tap still presses the button under it), moves it, and so does the mouse wheel.
class ScrollView : public Component {
 public:
  // Reference pixels the content is moved up; 0 shows its top. Held between 0 and maxScroll().
  float scroll = 0.0f;
  // Reference pixels one notch of the mouse wheel moves.
  float wheelStep = 60.0f;

  // How far the content reaches below the viewport's top, and how far it can move, at the
  // last layout (reference pixels).
  float contentHeight() const { return contentHeight_; }
  float maxScroll() const { return maxScroll_; }
  // Moves the content up by `referencePixels` (down when negative), within its range.
  void ScrollBy(float referencePixels);

  static void Describe(TypeBuilder<ScrollView>& t) {
    t.Field("scroll", &ScrollView::scroll).Field("wheelStep", &ScrollView::wheelStep);
  }

 private:
  friend class UiService;
  float contentHeight_ = 0.0f;
  float maxScroll_ = 0.0f;
};

}  // namespace engine::ui
