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
// height (kControlHeight reference pixels, RectLayout's default) measures at most
// kMaxControlMm on the glass: on a large tablet of low density it stays a button instead of
// growing to a slab, and the layout only gains room. There is no floor for small dense phones:
// growing the controls shrinks the canvas below the reference resolution, which every layout
// drawn for 1280 x 720 fills (a 7 mm floor on a 460 dpi 20:9 phone pushed the Settings and
// Colour shop controls into each other and the Menu's last button off the screen). At the
// reference height of 720 pixels a standard control is 72 pixels, about 6 mm on the densest
// phones in use, which the layouts' 66-pixel and larger buttons keep.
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
  // Whether a reported density can be a real display's (a broken driver reports 0 or 10,000).
  static bool UsableDpi(float dpi) { return dpi >= 50.0f && dpi <= 1500.0f; }

  static constexpr float kControlHeight = 72.0f;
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

}  // namespace engine::ui
