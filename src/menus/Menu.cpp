/*
 * Fills the resolution list when the menu starts, flips the menu's canvas, and pushes the noted
 * choices to the mixer, the quality settings and the screen in one go. The link between list and
 * screen is an index: OnStart finds the current mode's position, the drop-down may change it, and
 * SaveSettings looks it up again.
 */
#include "menus/Menu.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"

namespace menus {

std::string Menu::ResolutionText(const engine::render::Resolution& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height);
}

// The current mode is searched for even without a drop-down, so SaveSettings still has a usable
// index. With no match the index stays as it was, 0 at first.
void Menu::OnStart() {
  engine::render::Screen& screen = engine::render::RendererOf(runtime()).screen();
  engine::ui::Dropdown* list = resolutionDropdown.get();
  if (list) list->ClearOptions();
  resolutions_ = screen.resolutions();
  const engine::render::Resolution current = screen.currentResolution();
  std::vector<std::string> texts;
  for (std::size_t j = 0; j < resolutions_.size(); ++j) {
    texts.push_back(ResolutionText(resolutions_[j]));
    // The last entry that matches wins.
    if (resolutions_[j] == current) currResolutionIndex_ = static_cast<int>(j);
  }
  if (!list) return;
  list->AddOptions(texts);
  // The options have to be in the list before an index into them can be selected.
  list->SetValue(currResolutionIndex_);
  list->RefreshShownValue();
}

void Menu::OnFrame() {
  const auto* input = runtime().Service<engine::input::Input>();
  if (input && input->KeyHeld(engine::input::Key::Escape)) ShowHideMenu();
}

void Menu::ShowHideMenu() {
  // The flag leads and the canvas follows it; without a canvas the flag still flips.
  isOpened = !isOpened;
  if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(isOpened);
}

void Menu::GoToMain() { runtime().scenes().LoadScene("Menu"); }

void Menu::QuitGame() {
  if (auto* p = runtime().Service<engine::platform::PlatformServices>()) p->Quit();
  else runtime().Quit();
}

void Menu::SaveSettings() {
  if (audioMixer) audioMixer->SetFloat(engine::audio::AudioMixer::kMasterVolume, volume);
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  renderer.quality().SetQualityLevel(quality);
  engine::render::Screen& screen = renderer.screen();
  screen.SetFullScreen(isFullscreen);
  // The modes are read afresh, so the index noted earlier is checked against the list as it is
  // now, not against resolutions_.
  const std::vector<engine::render::Resolution> list = screen.resolutions();
  // By this point volume, quality and full-screen mode are already applied; leaving here skips
  // only the size change and the notice.
  if (currResolutionIndex_ < 0 || static_cast<std::size_t>(currResolutionIndex_) >= list.size()) {
    log().Warning("Resolution option " + std::to_string(currResolutionIndex_) +
                  " has no display mode; the screen keeps its size");
    return;
  }
  const auto& r = list[static_cast<std::size_t>(currResolutionIndex_)];
  screen.SetResolution(r.width, r.height, isFullscreen);
  if (auto* platform = runtime().Service<engine::platform::PlatformServices>())
    platform->notices().Post("settings-applied", "Settings applied", engine::platform::Notices::Repeat::Every);
}

}  // namespace menus
