#include "building/ExternalCalls.h"

#include "building/ObjectPlacer.h"
#include "building/ObjectSelector.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

const char* ExternalCalls::kHelpText =
    "Open Build Menu: E\nCollapse Menu: Q\nPlace: Mouse 0\nRotare: Mouse 1\nHide Buttons: H";

void ExternalCalls::Describe(engine::TypeBuilder<ExternalCalls>& t) {
  t.Field("hide", &ExternalCalls::hide)
      .Field("op", &ExternalCalls::op)
      .Field("os", &ExternalCalls::os)
      .Field("style", &ExternalCalls::style)
      .Field("btnHor", &ExternalCalls::btnHor)
      .Field("btnVert", &ExternalCalls::btnVert)
      .Field("opStatus", &ExternalCalls::opStatus)
      .Field("osStatus", &ExternalCalls::osStatus)
      .Field("placeForward", &ExternalCalls::placeForward)
      .Field("snapRotation", &ExternalCalls::snapRotation)
      .Operation("ToggleOP", &ExternalCalls::ToggleOP)
      .Operation("ToggleOS", &ExternalCalls::ToggleOS)
      .Operation("ToggleEnableOP", &ExternalCalls::ToggleEnableOP)
      .Operation("ToggleEnableOS", &ExternalCalls::ToggleEnableOS)
      .Operation("SwapPlaceMode", &ExternalCalls::SwapPlaceMode)
      .Operation("SwapRotationMode", &ExternalCalls::SwapRotationMode)
      .Operation("ToggleHide", &ExternalCalls::ToggleHide);
}

void ExternalCalls::OnStart() {
  common::Log* lg = &log();
  auto boolText = [](bool b) { return std::string(b ? "True" : "False"); };
  if (op) {
    op->OnGhostObjectCreation.AddListener([lg] { lg->Info("Created ghost"); });
    op->OnGhostObjectDestroy.AddListener([lg] { lg->Info("Deleted ghost"); });
    op->OnGhostObjectPlace.AddListener([lg] { lg->Info("Placed Item"); });
  }
  if (os) {
    os->OnItemSelect.AddListener([lg](int index) { lg->Info("Selected: " + std::to_string(index)); });
    os->OnMenuToggle.AddListener([lg, boolText](bool s) { lg->Info("Selection menu is active: " + boolText(s)); });
    os->OnMenuCollapse.AddListener([lg, boolText](bool s) { lg->Info("Selection menu is collapsed: " + boolText(s)); });
  }
}

void ExternalCalls::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (in && in->KeyPressed(engine::input::Key::H)) hide = !hide;
}

void ExternalCalls::OnGui() {
  if (hide) return;
  auto* gui = engine::ui::ImmediateGui::Of(runtime());
  if (!gui) return;
  const float sw = gui->screenWidth(), sh = gui->screenHeight();
  const float bw = static_cast<float>(btnHor), bh = static_cast<float>(btnVert);
  const float x = sw - bw;
  if (gui->Button({x, 0, bw, bh}, "Toggle Obj Placer", style)) ToggleOP();
  if (gui->Button({x, bh, bw, bh}, "Toggle Obj Selector", style)) ToggleOS();
  if (gui->Button({x, 2 * bh, bw, bh}, std::string(opStatus ? "Disable" : "Enable") + " Obj Placer", style))
    ToggleEnableOP();
  if (gui->Button({x, 3 * bh, bw, bh}, std::string(osStatus ? "Disable" : "Enable") + " Obj Selector", style))
    ToggleEnableOS();
  if (gui->Button({x, 4 * bh, bw, bh}, std::string("To ") + (placeForward ? "TPS mode" : "FPS mode"), style))
    SwapPlaceMode();
  if (gui->Button({x, 5 * bh, bw, bh}, std::string("To ") + (snapRotation ? "Face me Rot" : "Snap Rot"), style))
    SwapRotationMode();
  gui->Label({x, sh - 3 * bh, bw, 3 * bh}, kHelpText, style);
}

void ExternalCalls::ToggleOP() {
  if (op) op->Toggle();
}

void ExternalCalls::ToggleOS() {
  if (os) os->Toggle();
}

void ExternalCalls::ToggleEnableOP() {
  opStatus = !opStatus;
  if (op) op->Enable(opStatus);
}

void ExternalCalls::ToggleEnableOS() {
  osStatus = !osStatus;
  opStatus = osStatus;
  if (os) os->Enable(osStatus);
}

void ExternalCalls::SwapPlaceMode() {
  placeForward = !placeForward;
  if (op) op->SetPlaceMode(placeForward ? BuildSystem::PlaceMode::screenCenter : BuildSystem::PlaceMode::mousePos);
}

void ExternalCalls::SwapRotationMode() {
  snapRotation = !snapRotation;
  if (op) op->SetRotaionMode(snapRotation ? BuildSystem::RotationMode::snap : BuildSystem::RotationMode::facePlacer);
}
