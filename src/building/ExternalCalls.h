#pragma once
// The builder's control panel: a column of six immediate-mode buttons at the right edge that
// drive the placer and the selector, a label of the builder's keys at the bottom right, H to
// hide it all, and a log line for every notification of the placer and the selector.
#include <string>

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

  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;
};
