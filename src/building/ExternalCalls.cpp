#include "building/ExternalCalls.h"

#include <algorithm>

#include "building/ObjectPlacer.h"
#include "building/ObjectSelector.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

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

namespace {

// The panel's layout was made for a 1280 x 720 window; like the Builder's canvas it follows the
// screen's height, which is what a column of buttons has to fit.
constexpr common::Vector2 kPanelReference{1280.0f, 720.0f};
constexpr float kPanelMatch = 1.0f;
// Six buttons down from the top and the three-button-high label up from the bottom.
constexpr float kPanelRows = 9.0f;

// The seven rectangles in units on a screen `sw` x `sh` units: the fixed layout of the panel.
std::vector<engine::ui::ScreenRect> UnitRects(float sw, float sh, float bw, float bh) {
  const float x = sw - bw;
  std::vector<engine::ui::ScreenRect> rects;
  for (int row = 0; row < 6; ++row) rects.push_back({x, bh * static_cast<float>(row), bw, bh});
  rects.push_back({x, sh - 3 * bh, bw, 3 * bh});
  return rects;
}

}  // namespace

float ExternalCalls::UnitScale(common::Vector2 screen, float dpi, int btnVert) {
  const float bh = static_cast<float>(btnVert);
  if (!(bh > 0.0f) || !(screen.y > 0.0f)) return 1.0f;
  // The rule the canvases follow, for a button btnVert units high: with the screen, and between
  // 7 and 15 mm where the density is known. Never below the pixels the layout was made in.
  const float grown =
      std::max(1.0f, engine::ui::Canvas::ScaleForControl(screen, kPanelReference, kPanelMatch, dpi, bh));
  // The column and the label meet when nine rows no longer fit the screen's height: a short
  // dense phone (2400 x 1080 at 460 dpi needs 2.53 for 7 mm, 2.4 fits) gives up a little of the
  // button's size so the label does not cover the bottom buttons.
  return std::min(grown, screen.y / (kPanelRows * bh));
}

std::vector<engine::ui::ScreenRect> ExternalCalls::Rects(common::Vector2 screen, float dpi) const {
  const float s = UnitScale(screen, dpi, btnVert);
  std::vector<engine::ui::ScreenRect> rects =
      UnitRects(screen.x / s, screen.y / s, static_cast<float>(btnHor), static_cast<float>(btnVert));
  for (engine::ui::ScreenRect& r : rects) r = {r.x * s, r.y * s, r.width * s, r.height * s};
  return rects;
}

void ExternalCalls::OnGui() {
  shown_ = false;
  if (hide) return;
  auto* gui = engine::ui::ImmediateGui::Of(runtime());
  if (!gui) return;
  auto* ui = runtime().Service<engine::ui::UiService>();
  const common::Vector2 screen{gui->screenWidth() * gui->scale(), gui->screenHeight() * gui->scale()};
  const float s = UnitScale(screen, ui ? ui->displayDpi() : 0.0f, btnVert);
  const std::vector<engine::ui::ScreenRect> r =
      UnitRects(screen.x / s, screen.y / s, static_cast<float>(btnHor), static_cast<float>(btnVert));
  // The immediate-mode GUI is drawn over every canvas and hears presses through them, so over
  // a list of builds or the game's menu (whose backdrops take every press) the panel would
  // hide their buttons and work the builder behind them. Where retained UI takes the pointer
  // at one of its rectangles the panel gives way for the pass.
  if (ui) {
    for (const engine::ui::ScreenRect& u : r)
      if (ui->IsPointOverUI({(u.x + u.width / 2) * s, screen.y - (u.y + u.height / 2) * s})) return;
  }
  shown_ = true;
  gui->SetScale(s);
  if (gui->Button(r[0], "Toggle Obj Placer", style)) ToggleOP();
  if (gui->Button(r[1], "Toggle Obj Selector", style)) ToggleOS();
  if (gui->Button(r[2], std::string(opStatus ? "Disable" : "Enable") + " Obj Placer", style)) ToggleEnableOP();
  if (gui->Button(r[3], std::string(osStatus ? "Disable" : "Enable") + " Obj Selector", style)) ToggleEnableOS();
  if (gui->Button(r[4], std::string("To ") + (placeForward ? "TPS mode" : "FPS mode"), style)) SwapPlaceMode();
  if (gui->Button(r[5], std::string("To ") + (snapRotation ? "Face me Rot" : "Snap Rot"), style))
    SwapRotationMode();
  gui->Label(r[6], kHelpText, style);
  // Other components' GUI in this pass keeps its pixels.
  gui->SetScale(1.0f);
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
