#pragma once
// The in-game menu that every game scene carries (content/templates/InGameMenu.json): Escape or
// the phone's back key shows and hides it, and its own display and volume choices are noted by
// the controls and applied together by its Apply button, without being stored.
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Controls.h"

namespace menus {

class Menu : public engine::Component {
 public:
  bool isOpened = false;
  // Decibels, handed to the mixer unchanged.
  float volume = 0.0f;
  int quality = 0;
  bool isFullscreen = false;
  std::shared_ptr<engine::audio::AudioMixer> audioMixer;
  engine::Handle<engine::ui::Dropdown> resolutionDropdown;

  static void Describe(engine::TypeBuilder<Menu>& t) {
    t.Field("isOpened", &Menu::isOpened)
        .Field("volume", &Menu::volume)
        .Field("quality", &Menu::quality)
        .Field("isFullscreen", &Menu::isFullscreen)
        .Field("audioMixer", &Menu::audioMixer)
        .Field("resolutionDropdown", &Menu::resolutionDropdown)
        .Operation("ShowHideMenu", &Menu::ShowHideMenu)
        .Operation("GoToMain", &Menu::GoToMain)
        .Operation("QuitGame", &Menu::QuitGame)
        .Operation("ChangeVolume", &Menu::ChangeVolume)
        .Operation("ChangeResolution", &Menu::ChangeResolution)
        .Operation("ChangeFullscreenMode", &Menu::ChangeFullscreenMode)
        .Operation("ChangeQuality", &Menu::ChangeQuality)
        .Operation("SaveSettings", &Menu::SaveSettings)
        .Operation("LoadGame", &Menu::LoadGame)
        .Operation("SaveGame", &Menu::SaveGame);
  }

  void OnStart() override;
  // Escape is tested as held, so holding it flips the menu on every frame it stays down.
  void OnFrame() override;

  void ShowHideMenu();
  void GoToMain();
  void QuitGame();
  void ChangeVolume(float val) { volume = val; }
  void ChangeResolution(int index) { currResolutionIndex_ = index; }
  void ChangeFullscreenMode(bool val) { isFullscreen = val; }
  void ChangeQuality(int index) { quality = index; }
  void SaveSettings();
  void LoadGame() {}
  void SaveGame() {}

  const std::vector<engine::render::Resolution>& resolutions() const { return resolutions_; }
  int currResolutionIndex() const { return currResolutionIndex_; }

  // "1920 x 1080": the in-game list leaves the refresh rate out.
  static std::string ResolutionText(const engine::render::Resolution& r);

 private:
  std::vector<engine::render::Resolution> resolutions_;
  int currResolutionIndex_ = 0;
};

}  // namespace menus
