/*
 * Ties the settings controls to the renderer, the music source and a JSON file. Enabling resets
 * the record, attaches the handlers, lists the display modes and then loads the file; the loaded
 * values are pushed into the controls, whose handlers apply them as if the player had chosen them.
 * Saving validates the record, writes it and reads it back before reporting success. The outcome
 * of the last load or save is kept in fileState_, which tells a later save whether the file on
 * disk must first be put aside.
 */
#include "menus/SettingsManager.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"

namespace menus {

using engine::platform::PlatformServices;
using engine::platform::ReadStatus;

void SettingsManager::Describe(engine::TypeBuilder<SettingsManager>& t) {
  t.Field("fullscreenToggle", &SettingsManager::fullscreenToggle)
      .Field("resolutionDropdown", &SettingsManager::resolutionDropdown)
      .Field("TextureQualityDropdown", &SettingsManager::TextureQualityDropdown)
      .Field("antialiasingDropdown", &SettingsManager::antialiasingDropdown)
      .Field("vSyncDropdown", &SettingsManager::vSyncDropdown)
      .Field("OnMusicVolumeSlider", &SettingsManager::OnMusicVolumeSlider)
      .Field("applyButton", &SettingsManager::applyButton)
      .Field("musicSource", &SettingsManager::musicSource)
      .Operation("OnFullscreenToggle", &SettingsManager::OnFullscreenToggle)
      .Operation("OnResolutionChange", &SettingsManager::OnResolutionChange)
      .Operation("OnTextureQualityChange", &SettingsManager::OnTextureQualityChange)
      .Operation("OnAntialiasingChange", &SettingsManager::OnAntialiasingChange)
      .Operation("OnVSyncChange", &SettingsManager::OnVSyncChange)
      .Operation("OnMusicVolumeChange", &SettingsManager::OnMusicVolumeChange)
      .Operation("SaveSettings", &SettingsManager::SaveSettings)
      .Operation("OnApplyButtonClick", &SettingsManager::OnApplyButtonClick)
      .Operation("LoadSettings", &SettingsManager::LoadSettings);
}

// Inverse of the power taken in OnAntialiasingChange: 8 gives option 3, and a count between two
// powers goes down, so 6 gives option 2. The limit of 30 keeps the shift within a 32-bit int.
int SettingsManager::OptionOfSamples(int samples) {
  int option = 0;
  while (option < 30 && (1 << (option + 1)) <= samples) ++option;
  return option;
}

std::string SettingsManager::ResolutionText(const engine::render::Resolution& r) {
  std::string text = std::to_string(r.width) + " x " + std::to_string(r.height);
  // A display that gives no rate (a window system without modes, some virtual screens) says 0.
  if (r.refreshRate > 0) text += " @ " + std::to_string(r.refreshRate) + "Hz";
  return text;
}

// A path that is not empty also proves that the platform service exists. LoadSettings and
// SaveSettings rely on this when they use the service without testing it again.
std::string SettingsManager::FilePath() const {
  const PlatformServices* platform = runtime().Service<PlatformServices>();
  if (!platform || platform->dataFolder().empty()) return {};
  return platform->DataPath(kFileName);
}

// Reports the gaps but stops nothing: the code that uses these controls tests each handle itself,
// so a screen with a missing control still works with the others. musicSource is not checked here;
// without it the volume is only recorded.
void SettingsManager::CheckReferences() {
  auto missing = [this](bool set, const char* name) {
    if (!set) log().Error(std::string("SettingsManager on \"") + object().name() + "\": " + name + " is not set");
  };
  missing(fullscreenToggle.get(), "fullscreenToggle");
  missing(resolutionDropdown.get(), "resolutionDropdown");
  missing(TextureQualityDropdown.get(), "TextureQualityDropdown");
  missing(antialiasingDropdown.get(), "antialiasingDropdown");
  missing(vSyncDropdown.get(), "vSyncDropdown");
  missing(OnMusicVolumeSlider.get(), "OnMusicVolumeSlider");
  missing(applyButton.get(), "applyButton");
}

// A listener that calls `fn` on this manager while it lives (the controls may outlive it).
std::function<void()> SettingsManager::Call(void (SettingsManager::*fn)()) {
  return [self = engine::Handle<SettingsManager>(this), fn] {
    if (SettingsManager* m = self.get()) (m->*fn)();
  };
}

void SettingsManager::RegisterHandlers() {
  // Added at every enabling and never removed: a second enabling runs each handler twice.
  if (auto* t = fullscreenToggle.get())
    t->onValueChanged.AddListener([f = Call(&SettingsManager::OnFullscreenToggle)](bool) { f(); });
  if (auto* d = resolutionDropdown.get())
    d->onValueChanged.AddListener([f = Call(&SettingsManager::OnResolutionChange)](int) { f(); });
  if (auto* d = TextureQualityDropdown.get())
    d->onValueChanged.AddListener([f = Call(&SettingsManager::OnTextureQualityChange)](int) { f(); });
  if (auto* d = antialiasingDropdown.get())
    d->onValueChanged.AddListener([f = Call(&SettingsManager::OnAntialiasingChange)](int) { f(); });
  if (auto* d = vSyncDropdown.get()) d->onValueChanged.AddListener([f = Call(&SettingsManager::OnVSyncChange)](int) { f(); });
  if (auto* s = OnMusicVolumeSlider.get())
    s->onValueChanged.AddListener([f = Call(&SettingsManager::OnMusicVolumeChange)](float) { f(); });
  if (auto* b = applyButton.get()) b->onClick.AddListener(Call(&SettingsManager::SaveSettings));
}

void SettingsManager::OnEnable() {
  gameSettings = GameSettings{};
  CheckReferences();
  // Has to come before LoadSettings, because loading sets the controls and counts on their
  // handlers to pass the values to the renderer.
  RegisterHandlers();
  resolutions = engine::render::RendererOf(runtime()).screen().resolutions();
  // Options are added in the order of `resolutions`, since OnResolutionChange uses the option
  // number as an index into that list. They must be there before LoadSettings selects the stored
  // one.
  if (auto* d = resolutionDropdown.get()) {
    std::vector<std::string> texts;
    for (const auto& r : resolutions) texts.push_back(ResolutionText(r));
    d->AddOptions(texts);
  }
  LoadSettings();
}

// --- change handlers -----------------------------------------------------------

void SettingsManager::OnFullscreenToggle() {
  const engine::ui::Toggle* t = fullscreenToggle.get();
  if (!t) return;
  engine::render::RendererOf(runtime()).screen().SetFullScreen(t->isOn);
  gameSettings.fullscreen = t->isOn;
  log().Info("Fullscreen?");
}

void SettingsManager::OnResolutionChange() {
  const engine::ui::Dropdown* d = resolutionDropdown.get();
  if (!d) return;
  const int i = d->value;
  // Options appended by a later enabling have no entry of their own in `resolutions`.
  if (i < 0 || static_cast<std::size_t>(i) >= resolutions.size()) {
    log().Warning("Resolution option " + std::to_string(i) + " has no display mode; the screen stays as it is");
    return;
  }
  auto& screen = engine::render::RendererOf(runtime()).screen();
  const auto& r = resolutions[static_cast<std::size_t>(i)];
  // Passes the present full-screen mode along, so that choosing a size does not change the mode.
  // The index is recorded only after the range check, so a rejected option leaves the record as it
  // was.
  screen.SetResolution(r.width, r.height, screen.fullScreen());
  gameSettings.resolutionIndex = i;
}

void SettingsManager::OnTextureQualityChange() {
  const engine::ui::Dropdown* d = TextureQualityDropdown.get();
  if (!d) return;
  // The option number itself is the texture limit, so the order of the dropdown's entries matters:
  // option 0 sets limit 0, option 1 sets limit 1.
  gameSettings.textureQuality = d->value;
  engine::render::RendererOf(runtime()).quality().SetMasterTextureLimit(d->value);
}

void SettingsManager::OnAntialiasingChange() {
  const engine::ui::Dropdown* d = antialiasingDropdown.get();
  if (!d) return;
  // Options 0, 1, 2 and 3 become 1, 2, 4 and 8 samples. The record holds the sample count, not the
  // option, which is why loading converts it back with OptionOfSamples.
  const int n = static_cast<int>(std::pow(2.0f, static_cast<float>(d->value)));
  gameSettings.antialiasing = n;
  engine::render::RendererOf(runtime()).quality().SetAntiAliasing(n);
}

void SettingsManager::OnVSyncChange() {
  const engine::ui::Dropdown* d = vSyncDropdown.get();
  if (!d) return;
  // The option number is used directly as the vertical sync count, both in the record and in the
  // renderer.
  gameSettings.vSync = d->value;
  engine::render::RendererOf(runtime()).quality().SetVSyncCount(d->value);
}

void SettingsManager::OnMusicVolumeChange() {
  const engine::ui::Slider* s = OnMusicVolumeSlider.get();
  if (!s) return;
  gameSettings.musicVolume = s->value;
  if (auto* music = musicSource.get()) music->SetVolume(s->value);
}

// --- file ----------------------------------------------------------------------

void SettingsManager::LoadSettings() {
  const std::string path = FilePath();
  if (path.empty()) {
    log().Error(std::string("Settings file ") + kFileName + " cannot be read: there is no persistent data folder");
    fileState_ = FileState::Unknown;
    return;
  }
  auto result = runtime().Service<PlatformServices>()->ReadDataFile(kFileName, engine::FileKind::Settings);
  if (result.status == ReadStatus::Missing) {
    log().Info("Settings file " + path + " not found; the default settings stay");
    fileState_ = FileState::Missing;
    return;
  }
  if (result.status != ReadStatus::Ok) {
    log().Error("Settings file " + path + " could not be read: " + result.error);
    fileState_ = FileState::Bad;
    return;
  }
  std::string why;
  std::vector<std::string> ranged;
  auto parsed = ParseGameSettings(result.bytes, why, &ranged);
  // Logged before the result is tested, so these warnings appear even when the file is then
  // rejected.
  for (const std::string& w : ranged) log().Warning("Settings file " + path + ": " + w);
  if (!parsed) {
    log().Error("Settings file " + path + " could not be loaded: " + why + "; the default settings stay");
    fileState_ = FileState::Bad;
    return;
  }
  fileState_ = FileState::Ok;
  gameSettings = *parsed;
  // Each control applies a value that differs from what it shows through its handler.
  const GameSettings loaded = gameSettings;
  // Values come from the copy because the handlers write into gameSettings while the controls are
  // being set.
  if (auto* s = OnMusicVolumeSlider.get()) s->SetValue(loaded.musicVolume);
  if (auto* d = antialiasingDropdown.get()) d->SetValue(OptionOfSamples(loaded.antialiasing));
  if (auto* d = vSyncDropdown.get()) d->SetValue(loaded.vSync);
  if (auto* d = TextureQualityDropdown.get()) d->SetValue(loaded.textureQuality);
  if (auto* d = resolutionDropdown.get()) d->SetValue(loaded.resolutionIndex);
  if (auto* t = fullscreenToggle.get()) t->SetIsOn(loaded.fullscreen);
  // Set directly as well, because the toggle's handler does not run when the toggle already shows
  // the loaded value, while the screen itself may be in the other mode.
  engine::render::RendererOf(runtime()).screen().SetFullScreen(loaded.fullscreen);
  if (auto* d = resolutionDropdown.get()) d->RefreshShownValue();
}

void SettingsManager::SaveSettings() {
  const std::string path = FilePath();
  if (path.empty()) {
    log().Error(std::string("Settings file ") + kFileName + " cannot be written: there is no persistent data folder");
    if (auto* platform = runtime().Service<PlatformServices>()) platform->NoticeSaveFailed();
    return;
  }
  PlatformServices& platform = *runtime().Service<PlatformServices>();
  // A file that could not be loaded is kept under another name rather than written over.
  if (fileState_ == FileState::Bad) {
    if (auto aside = engine::platform::SetAside(path, log())) log().Info("Settings file " + path + " kept as " + *aside);
    // No longer Bad, so if the write below fails, the next attempt does not put a file aside a
    // second time.
    fileState_ = FileState::Unknown;
  }
  // What goes to the file is always a record the game can load and honour.
  for (const std::string& w : ValidateGameSettings(gameSettings)) log().Warning("Settings not saved as set: " + w);
  const std::string text = ToJsonText(gameSettings);
  if (!platform.WriteDataFile(kFileName, text)) return;  // the platform logged why
  auto back = platform.ReadDataFile(kFileName, engine::FileKind::Settings);
  std::string why;
  // Parsed only if the read succeeded. `why` therefore explains a parsing failure, and back.error
  // a reading failure, in the message below.
  auto parsed = back.status == ReadStatus::Ok ? ParseGameSettings(back.bytes, why) : std::nullopt;
  if (!parsed) {
    log().Error("Settings file " + path + " could not be read back after writing: " +
                (back.status == ReadStatus::Ok ? why : back.error));
    return;
  }
  fileState_ = FileState::Ok;
  // The record becomes what the file really holds, so memory and disk agree. The notice is posted
  // only after this check, never for a write that could not be read back.
  gameSettings = *parsed;
  platform.notices().Post("settings-applied", "Settings applied", engine::platform::Notices::Repeat::Every);
}

}  // namespace menus
