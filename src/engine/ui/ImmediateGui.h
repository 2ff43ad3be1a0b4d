#pragma once
// The immediate-mode GUI: controls that are laid out and tested for clicks anew in each GUI
// pass, with no retained objects. Components call it from their OnGui hook:
//
//   auto* gui = ui::ImmediateGui::Of(runtime());
//   if (gui && gui->Button({x, 0, 200, 50}, "Toggle", style)) Toggle();
//
// Rectangles are screen pixels (or the units of SetScale), origin at the top left, y downwards. A button reports a click
// (a press that began on it and was released on it) in the pass that sees the release.
#include <string>
#include <string_view>

#include "common/Colour.h"
#include "engine/core/FieldTraits.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/Graphics.h"

namespace engine { class Runtime; }

namespace engine::ui {

// Look of immediate-mode buttons and labels. Sizes are screen pixels; a font size of 0 follows
// the screen (a line is 1/30 of the screen's height, enough for a finger to aim at).
struct GuiStyle {
  float fontSize = 0.0f;
  common::Colour textColour{1.0f, 1.0f, 1.0f, 1.0f};
  common::Colour normalBackground{0.16f, 0.16f, 0.18f, 0.85f};
  common::Colour hoverBackground{0.26f, 0.26f, 0.30f, 0.90f};
  common::Colour activeBackground{0.08f, 0.08f, 0.10f, 0.95f};
  common::Colour labelBackground{0.0f, 0.0f, 0.0f, 0.0f};
  TextAlign alignment = TextAlign::MiddleCenter;       // buttons
  TextAlign labelAlignment = TextAlign::UpperLeft;     // labels
  bool wordWrap = true;
  float padding = 6.0f;

  bool operator==(const GuiStyle&) const = default;
};

class UiService;

class ImmediateGui {
 public:
  // The GUI of the runtime's UI service; null when there is none.
  static ImmediateGui* Of(Runtime& rt);

  bool Button(const ScreenRect& rect, std::string_view text, const GuiStyle& style);
  void Label(const ScreenRect& rect, std::string_view text, const GuiStyle& style);
  void Box(const ScreenRect& rect, common::Colour colour);

  // The screen's size in the pass's units (pixels unless a scale is set).
  float screenWidth() const;
  float screenHeight() const;
  // Screen pixels per unit for the rest of this GUI pass: rectangles, font sizes and padding
  // given after it are in units, so a panel laid out in pixels for a desktop keeps a finger's
  // size on a dense phone. Every pass starts at 1; a scale of 0 or less (or not a number) is
  // taken as 1.
  void SetScale(float pixelsPerUnit);
  float scale() const { return scale_; }
  // True between the start and the end of a GUI pass; outside one the calls do nothing.
  bool inPass() const { return inPass_; }

 private:
  friend class UiService;
  explicit ImmediateGui(UiService& service) : service_(&service) {}
  bool Usable(const char* what);
  ScreenRect ToPixels(const ScreenRect& r) const;
  GuiStyle ToPixels(const GuiStyle& style) const;

  UiService* service_;
  bool inPass_ = false;
  bool warnedOutside_ = false;
  int nextId_ = 0;
  float scale_ = 1.0f;
};

}  // namespace engine::ui

namespace engine {

// {"fontSize": 18, "textColour": [1, 1, 1, 1], "normalBackground": [...], "hoverBackground": [...],
//  "activeBackground": [...], "labelBackground": [...], "alignment": 4, "labelAlignment": 0,
//  "wordWrap": true, "padding": 6}; members left out keep their defaults.
template <>
struct FieldTraits<ui::GuiStyle> : DefaultCopy<ui::GuiStyle> {
  static const char* Name() { return "gui style"; }
  static bool Read(const Json& j, ui::GuiStyle& v, ReadContext& ctx);
  static Json Write(const ui::GuiStyle& v, WriteContext& w);
};

}  // namespace engine
