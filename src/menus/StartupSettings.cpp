/*
 * Reads the settings file, turns its values into calls on the renderer's quality and screen
 * objects, and then lets the separately stored quality choice run over the result. The file's part
 * goes through reading, parsing, quality values, full-screen mode and resolution, and it can stop
 * early at several of these points. Stopping early does not cancel the stored-quality step, which
 * follows in either case.
 */
#include "menus/StartupSettings.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "menus/GameSettings.h"
#include "menus/QualitySettingsMenu.h"
#include "menus/SettingsManager.h"

namespace menus {

using engine::platform::PlatformServices;
using engine::platform::ReadStatus;

void StartupSettings::ApplySavedSettings() {
  ApplySettingsFile();
  int aniso = 16;
  // Filtering is touched only when ApplyStoredQuality returns true.
  if (ApplyStoredQuality(runtime(), log(), aniso)) ApplyAnisoFiltering(runtime(), aniso);
}

void StartupSettings::ApplySettingsFile() {
  auto* platform = runtime().Service<PlatformServices>();
  if (!platform || platform->dataFolder().empty()) return;
  const std::string path = platform->DataPath(SettingsManager::kFileName);
  auto file = platform->ReadDataFile(SettingsManager::kFileName);
  if (file.status == ReadStatus::Missing) return;
  // Starts with the read error and is handed to the parser, so the single warning below serves
  // both an unreadable file and one that does not parse.
  std::string why = file.error;
  std::optional<GameSettings> saved;
  if (file.status == ReadStatus::Ok) saved = ParseGameSettings(file.bytes, why);
  if (!saved) {
    log().Warning("Settings file " + path + " could not be applied at start: " + why + "; the default settings stay");
    return;
  }
  // As the settings screen does when it opens: its lists start at their first option and apply
  // only a loaded value that differs from it; full-screen mode is always applied.
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  engine::render::QualitySettings& q = renderer.quality();
  if (saved->textureQuality != 0) q.SetMasterTextureLimit(saved->textureQuality);
  if (SettingsManager::OptionOfSamples(saved->antialiasing) != 0) q.SetAntiAliasing(saved->antialiasing);
  if (saved->vSync != 0) q.SetVSyncCount(saved->vSync);
  engine::render::Screen& screen = renderer.screen();
  screen.SetFullScreen(saved->fullscreen);
  if (saved->resolutionIndex == 0) return;
  const auto modes = screen.resolutions();
  // With 5 modes the valid indices here are 1 to 4; 5 or -1 gets the warning. Full-screen mode is
  // already set by now, so a refused index loses only the resolution.
  if (saved->resolutionIndex < 0 || static_cast<std::size_t>(saved->resolutionIndex) >= modes.size()) {
    log().Warning("Settings file " + path + ": resolution " + std::to_string(saved->resolutionIndex) +
                  " is not one of the display's; the screen keeps its size");
    return;
  }
  const auto& r = modes[static_cast<std::size_t>(saved->resolutionIndex)];
  screen.SetResolution(r.width, r.height, saved->fullscreen);
}

}  // namespace menus
