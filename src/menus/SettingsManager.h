#pragma once
// The settings screen: full-screen mode, resolution, texture quality, antialiasing, vertical
// sync and music volume. A change takes effect at once and goes into the in-memory record; the
// Apply button writes the record to "gamesettings.json" in the persistent data folder, and each
// enabling of the screen reads it back.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Controls.h"
#include "menus/GameSettings.h"

namespace menus {

class SettingsManager : public engine::Component {
 public:
  static constexpr const char* kFileName = "gamesettings.json";

  engine::Handle<engine::ui::Toggle> fullscreenToggle;
  engine::Handle<engine::ui::Dropdown> resolutionDropdown;
  engine::Handle<engine::ui::Dropdown> TextureQualityDropdown;
  engine::Handle<engine::ui::Dropdown> antialiasingDropdown;
  engine::Handle<engine::ui::Dropdown> vSyncDropdown;
  engine::Handle<engine::ui::Slider> OnMusicVolumeSlider;
  engine::Handle<engine::ui::Button> applyButton;
  engine::Handle<engine::audio::AudioSource> musicSource;
  std::vector<engine::render::Resolution> resolutions;
  GameSettings gameSettings;

  static void Describe(engine::TypeBuilder<SettingsManager>& t);

  void OnEnable() override;

  void OnFullscreenToggle();
  void OnResolutionChange();
  void OnTextureQualityChange();
  void OnAntialiasingChange();
  void OnVSyncChange();
  void OnMusicVolumeChange();
  void SaveSettings();
  void OnApplyButtonClick() { SaveSettings(); }
  void LoadSettings();

  // The antialiasing option that stands for a stored sample count: the largest option whose
  // count 2^i is not above it (1 and below: option 0; 4: option 2).
  static int OptionOfSamples(int samples);
  // "1280 x 720 @ 60Hz", or "1280 x 720" when the display gives no rate
  static std::string ResolutionText(const engine::render::Resolution& r);

 private:
  enum class FileState { Unknown, Ok, Missing, Bad };
  // Where the file is; empty (logged) without a persistent data folder.
  std::string FilePath() const;
  void RegisterHandlers();
  std::function<void()> Call(void (SettingsManager::*fn)());
  void CheckReferences();

  FileState fileState_ = FileState::Unknown;
};

}  // namespace menus
