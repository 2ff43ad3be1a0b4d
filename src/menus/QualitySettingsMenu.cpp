/*
 * Runs the graphics quality screen and restores its stored choices. ApplyStoredQuality moves
 * preferences into the engine, Load copies the result to the toggles, and BuildMenu fills the
 * drop-downs and selects the engine's current values. From then on the engine's quality settings
 * are the shared state: a preset writes to them and the controls are brought in line, while
 * ApplySettings writes the controls to them and then stores the outcome. Most drop-downs work by
 * position, so each option list must keep the same order as the list its entries are looked up in.
 */
#include "menus/QualitySettingsMenu.h"

#include <algorithm>
#include <optional>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "menus/StoredPreference.h"

namespace menus {

using engine::render::ShadowQuality;
using engine::render::ShadowResolution;

namespace {

// The values accepted from the preferences store. A count outside these lists, such as 3 samples,
// is treated as damaged.
const std::vector<int> kAliasing{0, 2, 4, 8};
const std::vector<int> kAniso{0, 2, 4, 8, 16};
constexpr int kMaxTextureLevel = 3;
constexpr int kMaxVSync = 4;

bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Builds the list for a warning text: {0, 2, 4, 8} becomes "0, 2, 4, 8".
std::string Join(const std::vector<int>& list) {
  std::string s;
  for (int v : list) s += (s.empty() ? "" : ", ") + std::to_string(v);
  return s;
}

// A stored quality entry; a damaged one keeps the engine's current value.
template <class Valid>
std::optional<int> StoredInt(const engine::platform::Preferences& prefs, common::Log& log, const char* key,
                             Valid valid, const std::string& expected) {
  return StoredChoice(prefs, log, key, valid, expected, "the current value stays");
}

// The stored name under `key` (`fallback` when missing); none, with an error, when it is not a
// name `parse` knows.
template <class T, class Parse>
std::optional<T> StoredName(const engine::platform::Preferences& prefs, common::Log& log, const char* key,
                            const std::string& fallback, Parse parse, const char* what) {
  // Callers pass the engine's current name as `fallback`, so a missing key parses back to the
  // value already in force.
  std::string name = fallback;
  if (prefs.HasKey(key)) {
    // The key is known to exist here, so getting the default back means that the entry could not
    // be read as text. It then goes on to the parse below under a readable name, fails there and
    // is reported like any unknown name.
    name = prefs.GetString(key, "\x01");
    if (name == "\x01") name = "(not a text)";
  }
  T value{};
  if (!parse(name, value)) {
    log.Error(std::string("Stored preference \"") + key + "\" holds \"" + name + "\", which is not a " + what +
              " name; the stored quality settings are not loaded further");
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The two kinds of entry fail differently. A damaged number is skipped and reading goes on, while
// an unknown shadow name ends the load with false. Settings made before that point stay: a bad
// "shadowRes" leaves shadows, vSync, antialiasing and texture limit applied, and `aniso` at 16.
bool ApplyStoredQuality(engine::Runtime& rt, common::Log& log, int& aniso) {
  // Set before anything can fail, so the caller has a defined level on every return path.
  aniso = 16;
  auto* platform = rt.Service<engine::platform::PlatformServices>();
  if (!platform) {
    log.Error("The stored quality settings cannot be read: the game has no preferences store");
    return false;
  }
  const engine::platform::Preferences& prefs = platform->preferences();
  engine::render::QualitySettings& q = engine::render::RendererOf(rt).quality();

  auto shadows = StoredName<ShadowQuality>(prefs, log, "shadowQuality", ShadowQualityName(q.shadows()),
                                           engine::render::ParseShadowQuality, "shadow quality");
  if (!shadows) return false;
  q.SetShadows(*shadows);
  if (auto v = StoredInt(prefs, log, "vSync", [](int n) { return n >= 0 && n <= kMaxVSync; }, "0 to 4"))
    q.SetVSyncCount(*v);
  if (auto v = StoredInt(prefs, log, "aliasing", [](int n) { return Contains(kAliasing, n); }, "one of " + Join(kAliasing)))
    q.SetAntiAliasing(*v);
  if (auto v = StoredInt(prefs, log, "texRes", [](int n) { return n >= 0 && n <= kMaxTextureLevel; }, "0 to 3"))
    q.SetMasterTextureLimit(*v);
  auto resolution = StoredName<ShadowResolution>(prefs, log, "shadowRes", ShadowResolutionName(q.shadowResolution()),
                                                 engine::render::ParseShadowResolution, "shadow resolution");
  if (!resolution) return false;
  q.SetShadowResolution(*resolution);
  // The level is only handed back here; the engine gets it when the caller passes it to the
  // anisotropic filtering step.
  if (auto v = StoredInt(prefs, log, "aniso", [](int n) { return Contains(kAniso, n); }, "one of " + Join(kAniso)))
    aniso = *v;
  return true;
}

// A level of 0 or below turns filtering off and leaves the limits untouched. From 1 up filtering
// is forced on, with `level` as the first limit and 16 as the second.
void ApplyAnisoFiltering(engine::Runtime& rt, int level) {
  engine::render::QualitySettings& q = engine::render::RendererOf(rt).quality();
  if (level >= 1) {
    q.SetAnisotropicFiltering(engine::render::AnisotropicFiltering::ForceEnable);
    q.SetAnisotropicFilteringLimits(level, 16);
  } else {
    q.SetAnisotropicFiltering(engine::render::AnisotropicFiltering::Disable);
  }
}

// --- labels ----------------------------------------------------------------------------

std::string QualitySettingsMenu::ResToString(const engine::render::Resolution& r) {
  return std::to_string(r.width) + " x " + std::to_string(r.height);
}

// The keys are the engine's own level names, as OnCreate reads them, and the results are the
// Russian labels on screen. A level renamed in the engine would show as "Error" in the list.
std::string QualitySettingsMenu::QualityNames(const std::string& levelName) {
  if (levelName == "Fastest") return "Минимум";
  if (levelName == "Fast") return "Низко";
  if (levelName == "Simple") return "Средне";
  if (levelName == "Good") return "Высоко";
  if (levelName == "Beautiful") return "Очень высоко";
  if (levelName == "Fantastic") return "Максимально";
  return "Error";
}

// `level` is a reduction, so the labels run downwards: 0 is the highest resolution and 3 the
// lowest.
std::string QualitySettingsMenu::TextureResolutionNames(int level) {
  switch (level) {
    case 0: return "Высокое";
    case 1: return "Среднее";
    case 2: return "Низкое";
    case 3: return "Минимальное";
    default: return "Error";
  }
}

// Expects the spellings that engine::render::ShadowQualityName returns, since shadowQualityList is
// filled from it.
std::string QualitySettingsMenu::ShadowQualityNames(const std::string& name) {
  if (name == "Disable") return "Выключено";
  if (name == "HardOnly") return "Низкое";
  if (name == "All") return "Высокое";
  return "Error";
}

std::string QualitySettingsMenu::ShadowResolutionNames(const std::string& name) {
  if (name == "Low") return "Низкое";
  if (name == "Medium") return "Среднее";
  if (name == "High") return "Высокое";
  if (name == "VeryHigh") return "Максимальное";
  return "Error";
}

// 4 gives "4x Multi Sampling"; 0 gives the Russian word for off.
std::string QualitySettingsMenu::AntiAliasingNames(int samples) {
  return samples > 0 ? std::to_string(samples) + "x Multi Sampling" : "Выключено";
}

std::string QualitySettingsMenu::AnisotropicNames(int level) {
  return level > 0 ? std::to_string(level) + "x" : "Выключено";
}

// Rows follow the order of the preset drop-down, because its value is used directly as the row
// index. The last number in a row is an option position in the anisotropic list, not a filtering
// level. The table is built on first use and lives until the program ends, so references to its
// rows stay valid.
const std::vector<QualitySettingsMenu::Preset>& QualitySettingsMenu::Presets() {
  static const std::vector<Preset> presets = {
      {0, 0, 3, ShadowQuality::Disable, ShadowResolution::Low, 0},
      {0, 0, 2, ShadowQuality::HardOnly, ShadowResolution::Low, 0},
      {0, 0, 1, ShadowQuality::All, ShadowResolution::Medium, 1},
      {0, 0, 0, ShadowQuality::All, ShadowResolution::Medium, 2},
      {1, 2, 0, ShadowQuality::All, ShadowResolution::High, 3},
      {1, 4, 0, ShadowQuality::All, ShadowResolution::VeryHigh, 4},
  };
  return presets;
}

// --- the screen ----------------------------------------------------------------------------

void QualitySettingsMenu::Describe(engine::TypeBuilder<QualitySettingsMenu>& t) {
  t.Field("resolutions", &QualitySettingsMenu::resolutions)
      .Field("qualityPreset", &QualitySettingsMenu::qualityPreset)
      .Field("antiAliasing", &QualitySettingsMenu::antiAliasing)
      .Field("shadowQuality", &QualitySettingsMenu::shadowQuality)
      .Field("shadowRes", &QualitySettingsMenu::shadowRes)
      .Field("textureRes", &QualitySettingsMenu::textureRes)
      .Field("anisotropic", &QualitySettingsMenu::anisotropic)
      .Field("applyButton", &QualitySettingsMenu::applyButton)
      .Field("revertButton", &QualitySettingsMenu::revertButton)
      .Field("fullscreenToggle", &QualitySettingsMenu::fullscreenToggle)
      .Field("vSyncToggle", &QualitySettingsMenu::vSyncToggle)
      .Operation("ApplyPresets", &QualitySettingsMenu::ApplyPresets)
      .Operation("PresetsSettings", &QualitySettingsMenu::PresetsSettings)
      .Operation("ApplySettings", &QualitySettingsMenu::ApplySettings)
      .Operation("AnisoFiltering", &QualitySettingsMenu::AnisoFiltering)
      .Operation("RefreshDropdown", &QualitySettingsMenu::RefreshDropdown);
}

// The name and resolution lists have to be filled before BuildMenu, which makes the options from
// them. When Load fails the menu is not built: the drop-downs are not filled and the buttons get
// no handlers from here.
void QualitySettingsMenu::OnCreate() {
  // Disable, HardOnly, All must match the numeric order of the enum, because the current shadow
  // quality is later selected by casting the enum value to an index.
  shadowQualityList.clear();
  for (ShadowQuality q : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All})
    shadowQualityList.emplace_back(engine::render::ShadowQualityName(q));
  shadowResolutionList.clear();
  for (ShadowResolution r : {ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High,
                             ShadowResolution::VeryHigh})
    shadowResolutionList.emplace_back(engine::render::ShadowResolutionName(r));
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  qualityNamesList = renderer.quality().names();
  resolutionsList = renderer.screen().resolutions();
  // The two arrays run in parallel, so a control added to one needs its name at the same position
  // in the other. A missing control only causes a warning; later code tests each one before use.
  const char* names[] = {"resolutions", "qualityPreset", "antiAliasing", "shadowQuality", "shadowRes",
                         "textureRes", "anisotropic"};
  const engine::ui::Dropdown* set[] = {resolutions.get(), qualityPreset.get(), antiAliasing.get(), shadowQuality.get(),
                                        shadowRes.get(), textureRes.get(), anisotropic.get()};
  for (int i = 0; i < 7; ++i)
    if (!set[i]) log().Warning(std::string("QualitySettingsMenu on \"") + object().name() + "\": " + names[i] + " is not set");
  if (Load()) BuildMenu();
}

// Brings the stored settings into the engine first, then sets the toggles from what the engine
// reports. The toggles are set without notifying, so filling in the screen does not count as a
// user's change.
bool QualitySettingsMenu::Load() {
  if (!ApplyStoredQuality(runtime(), log(), aniso)) return false;
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  // The toggle knows only on and off: stored counts from 1 to 4 all show as on, and applying the
  // screen later writes 1 for on.
  if (auto* t = vSyncToggle.get()) t->SetIsOnWithoutNotify(renderer.quality().vSyncCount() > 0);
  AnisoFiltering(aniso);
  if (auto* t = fullscreenToggle.get()) t->SetIsOnWithoutNotify(renderer.screen().fullScreen());
  return true;
}

// Clears, fills and selects before any handler is attached, so the selections made here cannot
// trigger ApplyPresets and overwrite the stored settings just loaded. Each run attaches the
// handlers again, so it belongs to the one call in OnCreate.
void QualitySettingsMenu::BuildMenu() {
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  const engine::render::QualitySettings& q = renderer.quality();
  for (auto* d : {resolutions.get(), qualityPreset.get(), antiAliasing.get(), shadowQuality.get(), shadowRes.get(),
                  textureRes.get(), anisotropic.get()})
    if (d) d->ClearOptions();
  const int screenWidth = renderer.screen().width(), screenHeight = renderer.screen().height();
  if (auto* d = resolutions.get())
    for (std::size_t i = 0; i < resolutionsList.size(); ++i) {
      d->AddOption(ResToString(resolutionsList[i]));
      // Only width and height are compared. When several modes share the screen's size, the last
      // of them ends up selected.
      if (resolutionsList[i].height == screenHeight && resolutionsList[i].width == screenWidth)
        d->SetValue(static_cast<int>(i));
    }
  if (auto* d = qualityPreset.get())
    for (const std::string& name : qualityNamesList) d->AddOption(QualityNames(name));
  if (auto* d = antiAliasing.get())
    for (std::size_t i = 0; i < aliasing.size(); ++i) {
      d->AddOption(AntiAliasingNames(aliasing[i]));
      if (aliasing[i] == q.antiAliasing()) d->SetValue(static_cast<int>(i));
    }
  if (auto* d = textureRes.get())
    for (int level : texRes) d->AddOption(TextureResolutionNames(level));
  if (auto* d = anisotropic.get())
    for (std::size_t i = 0; i < af.size(); ++i) {
      d->AddOption(AnisotropicNames(af[i]));
      if (af[i] == aniso) d->SetValue(static_cast<int>(i));
    }
  if (auto* d = shadowQuality.get())
    for (const std::string& name : shadowQualityList) d->AddOption(ShadowQualityNames(name));
  if (auto* d = shadowRes.get())
    for (std::size_t i = 0; i < shadowResolutionList.size(); ++i) {
      d->AddOption(ShadowResolutionNames(shadowResolutionList[i]));
      if (shadowResolutionList[i] == ShadowResolutionName(q.shadowResolution())) d->SetValue(static_cast<int>(i));
    }
  // These three use the engine's number directly as the option position. That holds only while
  // shadowQualityList follows the enum and texRes has each level at its own index.
  if (auto* d = shadowQuality.get()) d->SetValue(static_cast<int>(q.shadows()));
  if (auto* d = textureRes.get()) d->SetValue(q.masterTextureLimit());
  if (auto* d = qualityPreset.get()) d->SetValue(q.GetQualityLevel());

  // Wraps a method in a callback that holds a handle instead of `this`. The handle is resolved at
  // each call, and the callback does nothing if it no longer leads to the component.
  auto call = [self = engine::Handle<QualitySettingsMenu>(this)](void (QualitySettingsMenu::*fn)()) {
    return [self, fn] {
      if (QualitySettingsMenu* m = self.get()) (m->*fn)();
    };
  };
  // The new index passed by the event is dropped, since ApplyPresets reads the drop-down's value
  // itself.
  if (auto* d = qualityPreset.get())
    d->onValueChanged.AddListener([f = call(&QualitySettingsMenu::ApplyPresets)](int) { f(); });
  if (auto* b = applyButton.get()) b->onClick.AddListener(call(&QualitySettingsMenu::ApplySettings));
  if (auto* b = revertButton.get()) b->onClick.AddListener(call(&QualitySettingsMenu::PresetsSettings));
  RefreshDropdown();
}

// Called after the selections have changed, so that all seven controls show their current option
// together.
void QualitySettingsMenu::RefreshDropdown() {
  for (auto* d : {resolutions.get(), qualityPreset.get(), antiAliasing.get(), shadowQuality.get(), shadowRes.get(),
                  textureRes.get(), anisotropic.get()})
    if (d) d->RefreshShownValue();
}

// The engine's level goes first, because PresetsSettings then writes the table's values over
// whatever that level brought with it.
void QualitySettingsMenu::ApplyPresets() {
  if (auto* d = qualityPreset.get()) engine::render::RendererOf(runtime()).quality().SetQualityLevel(d->value, true);
  PresetsSettings();
}

// Also the handler of the revert button, so reverting means going back to the selected preset, not
// to the stored preferences. It changes the engine and the controls but stores nothing.
void QualitySettingsMenu::PresetsSettings() {
  engine::render::QualitySettings& q = engine::render::RendererOf(runtime()).quality();
  const int preset = qualityPreset.get() ? qualityPreset->value : -1;
  // Without a preset drop-down, or with a selection beyond the table, the engine keeps its values
  // and only the controls below are brought in line with it.
  if (preset >= 0 && static_cast<std::size_t>(preset) < Presets().size()) {
    const Preset& row = Presets()[static_cast<std::size_t>(preset)];
    q.SetVSyncCount(row.vSync);
    q.SetAntiAliasing(row.antiAliasing);
    q.SetMasterTextureLimit(row.textureReduction);
    q.SetShadows(row.shadows);
    q.SetShadowResolution(row.shadowResolution);
    // The control takes the option position and the engine takes the level found there. Preset 4,
    // for example, sets vSync 1, 2 samples, no texture reduction and high shadow resolution, and
    // selects anisotropic option 3.
    if (auto* d = anisotropic.get()) d->SetValue(row.anisoOption);
    AnisoFiltering(af[static_cast<std::size_t>(row.anisoOption)]);
  }
  // The controls are set from what the engine reports, not from the table row, so they also come
  // out right when no row was applied.
  if (auto* d = shadowRes.get())
    for (std::size_t i = 0; i < shadowResolutionList.size(); ++i)
      if (shadowResolutionList[i] == ShadowResolutionName(q.shadowResolution())) d->SetValue(static_cast<int>(i));
  if (auto* t = vSyncToggle.get()) t->SetIsOn(q.vSyncCount() > 0);
  if (auto* d = textureRes.get()) d->SetValue(q.masterTextureLimit());
  if (auto* d = shadowQuality.get()) d->SetValue(static_cast<int>(q.shadows()));
  if (auto* d = antiAliasing.get())
    for (std::size_t i = 0; i < aliasing.size(); ++i)
      if (aliasing[i] == q.antiAliasing()) d->SetValue(static_cast<int>(i));
  RefreshDropdown();
}

namespace {

// The list entry at a drop-down list's selection; none (with a warning) when it has no entry.
template <class T>
const T* Selected(const engine::Handle<engine::ui::Dropdown>& list, const std::vector<T>& entries, common::Log& log,
                  const char* what) {
  // A missing control returns quietly, since OnCreate has already warned about it. The pointer
  // returned leads into `entries`, so it is good only while that list is unchanged.
  const engine::ui::Dropdown* d = list.get();
  if (!d) return nullptr;
  if (d->value < 0 || static_cast<std::size_t>(d->value) >= entries.size()) {
    log.Warning(std::string("The quality screen's ") + what + " option " + std::to_string(d->value) +
                " has no setting; it is left as it is");
    return nullptr;
  }
  return &entries[static_cast<std::size_t>(d->value)];
}

}  // namespace

// Works in two halves: first the engine takes what the controls show, then the preferences are
// written, mostly by reading the engine back. A control without a usable selection leaves its
// setting alone, and the value in force is what gets stored.
void QualitySettingsMenu::ApplySettings() {
  engine::render::Renderer& renderer = engine::render::RendererOf(runtime());
  engine::render::QualitySettings& q = renderer.quality();
  // Kept until the end of the method, because the chosen level is needed again when the
  // preferences are written.
  const int* anisoLevel = Selected(anisotropic, af, log(), "anisotropic");
  if (anisoLevel) AnisoFiltering(*anisoLevel);
  // A missing toggle counts as off, unlike a missing drop-down, which leaves its setting
  // unchanged.
  q.SetVSyncCount(vSyncToggle.get() && vSyncToggle->isOn ? 1 : 0);
  if (const int* level = Selected(textureRes, texRes, log(), "texture")) q.SetMasterTextureLimit(*level);
  ShadowQuality shadows{};
  // The lists hold engine names, not the translated labels, so the selected entry can be parsed
  // back to its enum value.
  if (const std::string* name = Selected(shadowQuality, shadowQualityList, log(), "shadow quality"))
    if (engine::render::ParseShadowQuality(*name, shadows)) q.SetShadows(shadows);
  ShadowResolution resolution{};
  if (const std::string* name = Selected(shadowRes, shadowResolutionList, log(), "shadow resolution"))
    if (engine::render::ParseShadowResolution(*name, resolution)) q.SetShadowResolution(resolution);
  const int* samples = Selected(antiAliasing, aliasing, log(), "antialiasing");
  if (samples) q.SetAntiAliasing(*samples);
  // Full-screen mode is passed on together with the size, so without a usable resolution entry the
  // toggle has no effect here.
  if (const auto* r = Selected(resolutions, resolutionsList, log(), "resolution"))
    renderer.screen().SetResolution(r->width, r->height, fullscreenToggle.get() && fullscreenToggle->isOn);

  // The engine already has the new values at this point. Without a store they still apply, but are
  // not kept for the next start.
  auto* platform = runtime().Service<engine::platform::PlatformServices>();
  if (!platform) {
    log().Error("The quality settings cannot be stored: the game has no preferences store");
    return;
  }
  engine::platform::Preferences& prefs = platform->preferences();
  // The keys and value types must match what ApplyStoredQuality reads: whole numbers for most
  // entries, names for the two shadow entries.
  prefs.SetInt("vSync", q.vSyncCount());
  // The user's own choice is stored when there is one; the engine's count is only the substitute
  // for a missing selection.
  prefs.SetInt("aliasing", samples ? *samples : q.antiAliasing());
  prefs.SetInt("texRes", q.masterTextureLimit());
  prefs.SetString("shadowRes", ShadowResolutionName(q.shadowResolution()));
  prefs.SetString("shadowQuality", ShadowQualityName(q.shadows()));
  // With no usable selection, the level held in the `aniso` member is written.
  prefs.SetInt("aniso", anisoLevel ? *anisoLevel : aniso);
  prefs.Save();
}

}  // namespace menus
