#pragma once
// The builder's control panel: a column of six immediate-mode buttons at the right edge that
// drive the placer and the selector, a label of the builder's keys at the bottom right, H to
// hide it all, and a log line for every notification of the placer and the selector.
#include <string>
#include <vector>

#include "common/Vector.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/ImmediateGui.h"

namespace BuildSystem {
class ObjectPlacer;
class ObjectSelector;
}  // namespace BuildSystem

class ExternalCalls : public engine::Component {
 public:
  bool hide = false;
  engine::Handle<BuildSystem::ObjectPlacer> op;
  engine::Handle<BuildSystem::ObjectSelector> os;
  engine::ui::GuiStyle style;
  int btnHor = 200;
  int btnVert = 50;
  bool opStatus = true;
  bool osStatus = true;
  bool placeForward = false;
  bool snapRotation = true;

  static void Describe(engine::TypeBuilder<ExternalCalls>& t);

  void ToggleOP();
  void ToggleOS();
  void ToggleEnableOP();
  void ToggleEnableOS();
  void SwapPlaceMode();
  void SwapRotationMode();
  // The on-screen form of the H key.
  void ToggleHide() { hide = !hide; }

  static const char* kHelpText;

  // Screen pixels per panel unit on a screen of `screen` pixels at `dpi` (0: unknown) for
  // buttons `btnVert` units high. The panel's rectangles are fixed in units; this keeps a button
  // a finger's size on a dense phone and as large as the Builder's own buttons on a big window.
  static float UnitScale(common::Vector2 screen, float dpi, int btnVert);
  // The six buttons' rectangles, then the label's, in screen pixels for that screen: where the
  // panel is drawn and takes presses (the layout test checks the Builder's controls against it).
  std::vector<engine::ui::ScreenRect> Rects(common::Vector2 screen, float dpi) const;

  // Whether the last GUI pass drew the panel (false while hidden or while it gives way).
  bool shown() const { return shown_; }

  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;

 private:
  bool shown_ = false;
};
