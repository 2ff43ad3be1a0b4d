#pragma once
// The detailed graphics screen (its labels are Russian): a preset list that applies at once,
// single settings that the Apply button applies and stores in the preferences store ("vSync",
// "aliasing", "texRes", "shadowRes", "shadowQuality", "aniso"), and Revert, which applies the
// chosen preset's values again. The stored values are loaded and applied when the screen is
// made, and at every start of the game (StartupSettings).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Controls.h"

namespace engine {
class Runtime;
}
namespace common {
class Log;
}

namespace menus {

// Reads the stored quality entries in their loading order and applies each at once: shadow
// quality, vertical sync, antialiasing, texture reduction, shadow resolution, anisotropic level.
// A value of the wrong type or out of range gets one warning and leaves the current setting; a
// shadow name that is not one of the engine's stops the reading there, with an error, and
// returns false. `aniso` receives the anisotropic level read (16 when none is stored); it is
// not applied here.
bool ApplyStoredQuality(engine::Runtime& rt, common::Log& log, int& aniso);
// Anisotropic filtering at `level`: forced on for every texture from 1 up, off below.
void ApplyAnisoFiltering(engine::Runtime& rt, int level);

class QualitySettingsMenu : public engine::Component {
 public:
  engine::Handle<engine::ui::Dropdown> resolutions;
  engine::Handle<engine::ui::Dropdown> qualityPreset;
  engine::Handle<engine::ui::Dropdown> antiAliasing;
  engine::Handle<engine::ui::Dropdown> shadowQuality;
  engine::Handle<engine::ui::Dropdown> shadowRes;
  engine::Handle<engine::ui::Dropdown> textureRes;
  engine::Handle<engine::ui::Dropdown> anisotropic;
  engine::Handle<engine::ui::Button> applyButton;
  engine::Handle<engine::ui::Button> revertButton;
  engine::Handle<engine::ui::Toggle> fullscreenToggle;
  engine::Handle<engine::ui::Toggle> vSyncToggle;
  const std::vector<int> aliasing{0, 2, 4, 8};
  const std::vector<int> texRes{0, 1, 2, 3};
  const std::vector<int> af{0, 2, 4, 8, 16};
  std::vector<std::string> shadowQualityList;
  std::vector<std::string> shadowResolutionList;
  std::vector<std::string> qualityNamesList;
  std::vector<engine::render::Resolution> resolutionsList;
  int aniso = 16;

  static void Describe(engine::TypeBuilder<QualitySettingsMenu>& t);

  void OnCreate() override;

  void ApplyPresets();
  void PresetsSettings();
  void ApplySettings();
  void AnisoFiltering(int level) { ApplyAnisoFiltering(runtime(), level); }
  void RefreshDropdown();
  // False when a stored shadow name did not convert (the menu is then not built).
  bool Load();
  void BuildMenu();

  static std::string ResToString(const engine::render::Resolution& r);
  static std::string QualityNames(const std::string& levelName);
  static std::string TextureResolutionNames(int level);
  static std::string ShadowQualityNames(const std::string& name);
  static std::string ShadowResolutionNames(const std::string& name);
  static std::string AntiAliasingNames(int samples);
  static std::string AnisotropicNames(int level);

  // One row of the preset table.
  struct Preset {
    int vSync;
    int antiAliasing;
    int textureReduction;
    engine::render::ShadowQuality shadows;
    engine::render::ShadowResolution shadowResolution;
    int anisoOption;
  };
  static const std::vector<Preset>& Presets();
};

}  // namespace menus
