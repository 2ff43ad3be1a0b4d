// The graphics quality screen: labels, presets, what Apply stores, what a restart loads, and the
// saved settings that take effect when the game starts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "menus/QualitySettingsMenu.h"
#include "menus/StartupSettings.h"
#include "MenusFixture.h"

namespace menus_test {
namespace {

using engine::render::AnisotropicFiltering;
using engine::render::ShadowQuality;
using engine::render::ShadowResolution;
using engine::ui::Dropdown;
using engine::ui::Toggle;
using menus::QualitySettingsMenu;

// Checks the quality screen and the start-up loader by what they leave in three places: the
// engine's quality settings, the controls and the stored preferences. OpenScreen makes the
// controls, hands them to the menu and switches it on, which loads stored values and fills the
// lists; tests then work the controls and read those places back. Whatever the load should find,
// such as a preference or a quality level, must be set before that call. The control pointers
// refer to objects of the current runtime, so a new runtime needs a new OpenScreen.
class QualityTest : public MenusFixture {
 protected:
  // The screen as its scene sets it up; it is built when its object is made.
  QualitySettingsMenu* OpenScreen() {
    // A runtime the test has already started is reused, which lets it seed preferences or the
    // quality level first; otherwise one is started here.
    auto& rt = rt_ ? *rt_ : Start();
    auto list = [&](const char* name) { return rt.CreateObject(name)->AddComponent<Dropdown>(); };
    resolutions = list("Resolution");
    preset = list("Preset");
    aa = list("Antialiasing");
    shadows = list("Shadows");
    shadowRes = list("Shadow resolution");
    texture = list("Texture");
    aniso = list("Anisotropic");
    fullscreen = rt.CreateObject("Full screen")->AddComponent<Toggle>();
    vsync = rt.CreateObject("Vertical sync")->AddComponent<Toggle>();
    apply = rt.CreateObject("Apply")->AddComponent<engine::ui::Button>();
    revert = rt.CreateObject("Revert")->AddComponent<engine::ui::Button>();
    engine::SceneObject* o = rt.CreateObject("Quality screen");
    // The object stays inactive while the fields are assigned. Switching it on at the end lets the
    // menu start with its controls in place; on an active object it could start with null
    // pointers.
    o->SetActive(false);
    auto* m = o->AddComponent<QualitySettingsMenu>();
    m->resolutions = resolutions;
    m->qualityPreset = preset;
    m->antiAliasing = aa;
    m->shadowQuality = shadows;
    m->shadowRes = shadowRes;
    m->textureRes = texture;
    m->anisotropic = aniso;
    m->applyButton = apply;
    m->revertButton = revert;
    m->fullscreenToggle = fullscreen;
    m->vSyncToggle = vsync;
    o->SetActive(true);
    return m;
  }
  std::string Shown(const Dropdown* d) const { return d->shownText(); }

  Dropdown *resolutions = nullptr, *preset = nullptr, *aa = nullptr, *shadows = nullptr, *shadowRes = nullptr,
           *texture = nullptr, *aniso = nullptr;
  Toggle *fullscreen = nullptr, *vsync = nullptr;
  engine::ui::Button *apply = nullptr, *revert = nullptr;
};

// The lookups are called on the class itself, so no screen is opened. A key outside a table gives
// "Error" rather than an empty text, and the match is case-sensitive: "Fantastic" has a label,
// "fantastic" does not.
TEST_F(QualityTest, LabelsFollowTheirTables) {
  struct Case {
    std::string got, want;
  };
  // Texture names go by the limit, where a larger number means a coarser picture: 0 has the
  // highest label and 3 the lowest.
  const Case cases[] = {
      {QualitySettingsMenu::QualityNames("Fastest"), "Минимум"},
      {QualitySettingsMenu::QualityNames("Fast"), "Низко"},
      {QualitySettingsMenu::QualityNames("Simple"), "Средне"},
      {QualitySettingsMenu::QualityNames("Good"), "Высоко"},
      {QualitySettingsMenu::QualityNames("Beautiful"), "Очень высоко"},
      {QualitySettingsMenu::QualityNames("Fantastic"), "Максимально"},
      {QualitySettingsMenu::QualityNames("fantastic"), "Error"},
      {QualitySettingsMenu::TextureResolutionNames(0), "Высокое"},
      {QualitySettingsMenu::TextureResolutionNames(1), "Среднее"},
      {QualitySettingsMenu::TextureResolutionNames(2), "Низкое"},
      {QualitySettingsMenu::TextureResolutionNames(3), "Минимальное"},
      {QualitySettingsMenu::TextureResolutionNames(4), "Error"},
      {QualitySettingsMenu::ShadowQualityNames("Disable"), "Выключено"},
      {QualitySettingsMenu::ShadowQualityNames("HardOnly"), "Низкое"},
      {QualitySettingsMenu::ShadowQualityNames("All"), "Высокое"},
      {QualitySettingsMenu::ShadowQualityNames("Soft"), "Error"},
      {QualitySettingsMenu::ShadowResolutionNames("Low"), "Низкое"},
      {QualitySettingsMenu::ShadowResolutionNames("Medium"), "Среднее"},
      {QualitySettingsMenu::ShadowResolutionNames("High"), "Высокое"},
      {QualitySettingsMenu::ShadowResolutionNames("VeryHigh"), "Максимальное"},
      {QualitySettingsMenu::ShadowResolutionNames("Ultra"), "Error"},
      {QualitySettingsMenu::AntiAliasingNames(0), "Выключено"},
      {QualitySettingsMenu::AntiAliasingNames(4), "4x Multi Sampling"},
      {QualitySettingsMenu::AnisotropicNames(0), "Выключено"},
      {QualitySettingsMenu::AnisotropicNames(8), "8x"},
      {QualitySettingsMenu::ResToString({1280, 720, 60}), "1280 x 720"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(QualityTest, FirstStartKeepsTheEngineSettingsAndForcesAnisotropicFilteringAt16) {
  // Two entries share 1920 x 1080 and differ only in refresh rate, so their labels are the same
  // and just the index, 1 or 2, tells which one was picked.
  screen.modes = {{1280, 720, 60}, {1920, 1080, 50}, {1920, 1080, 60}};
  Start();
  quality().SetQualityLevel(3);
  // Read after the level is set, since a level can bring its own values, and before the screen
  // opens, so the comparison below shows what opening alone did.
  const int samples = quality().antiAliasing(), vSync = quality().vSyncCount();
  OpenScreen();
  EXPECT_EQ(quality().GetQualityLevel(), 3);
  EXPECT_EQ(quality().antiAliasing(), samples);
  EXPECT_EQ(quality().vSyncCount(), vSync);
  EXPECT_EQ(quality().anisotropicFiltering(), AnisotropicFiltering::ForceEnable);
  EXPECT_EQ(quality().anisoMinLevel(), 16);
  EXPECT_EQ(Shown(aniso), "16x");
  EXPECT_EQ(aniso->value, 4);
  EXPECT_EQ(preset->options, (std::vector<std::string>{"Минимум", "Низко", "Средне", "Высоко", "Очень высоко",
                                                       "Максимально"}));
  EXPECT_EQ(preset->value, 3);
  // The screen's size at either refresh rate: the last such entry.
  EXPECT_EQ(resolutions->value, 2);
  EXPECT_EQ(Shown(resolutions), "1920 x 1080");
  for (const char* key : {"vSync", "aliasing", "texRes", "shadowRes", "shadowQuality", "aniso"})
    EXPECT_FALSE(prefs().HasKey(key)) << "opening the screen stores nothing: " << key;
  EXPECT_EQ(Count(common::LogLevel::Warning) + Count(common::LogLevel::Error), 0);
}

TEST_F(QualityTest, PresetsApplyTheirRowAtOnceButOnlyApplyStoresAndItStoresTheSingleSettings) {
  Start();
  OpenScreen();
  struct Row {
    int vSync, samples, texture;
    ShadowQuality shadows;
    ShadowResolution resolution;
    const char* anisoLabel;
    int anisoLevel;
  };
  // The row index is the quality level. Texture limits run the other way, from 3 at the lowest
  // preset down to 0, the full size, from level 3 up.
  const Row rows[] = {{0, 0, 3, ShadowQuality::Disable, ShadowResolution::Low, "Выключено", 0},
                      {0, 0, 2, ShadowQuality::HardOnly, ShadowResolution::Low, "Выключено", 0},
                      {0, 0, 1, ShadowQuality::All, ShadowResolution::Medium, "2x", 2},
                      {0, 0, 0, ShadowQuality::All, ShadowResolution::Medium, "4x", 4},
                      {1, 2, 0, ShadowQuality::All, ShadowResolution::High, "8x", 8},
                      {1, 4, 0, ShadowQuality::All, ShadowResolution::VeryHigh, "16x", 16}};
  // Going down from 5 makes a lower preset undo what the one above it set: level 4 turns vertical
  // sync on with 2 samples, and level 3 has to bring both back to 0.
  for (int i = 5; i >= 0; --i) {
    SCOPED_TRACE(i);
    const Row& r = rows[i];
    preset->SetValue(i);
    EXPECT_EQ(quality().GetQualityLevel(), i);
    EXPECT_EQ(quality().vSyncCount(), r.vSync);
    EXPECT_EQ(quality().antiAliasing(), r.samples);
    EXPECT_EQ(quality().masterTextureLimit(), r.texture);
    EXPECT_EQ(quality().shadows(), r.shadows);
    EXPECT_EQ(quality().shadowResolution(), r.resolution);
    EXPECT_EQ(Shown(aniso), r.anisoLabel);
    if (r.anisoLevel > 0) {
      EXPECT_EQ(quality().anisoMinLevel(), r.anisoLevel);
    } else {
      EXPECT_EQ(quality().anisotropicFiltering(), AnisotropicFiltering::Disable);
    }
    EXPECT_EQ(vsync->isOn, r.vSync > 0);
    EXPECT_EQ(Shown(aa), QualitySettingsMenu::AntiAliasingNames(r.samples));
    EXPECT_EQ(texture->value, r.texture);
    // The cast works only while the list's rows are in the order of the enum's values.
    EXPECT_EQ(shadows->value, static_cast<int>(r.shadows));
  }
  preset->SetValue(4);
  EXPECT_EQ(Shown(aa), "2x Multi Sampling");
  EXPECT_EQ(Shown(aniso), "8x");
  EXPECT_FALSE(prefs().HasKey("vSync")) << "a preset is not stored";

  // A change of one control, then Apply: the single settings are stored and written to disk.
  texture->SetValue(2);
  // Only the texture limit differs from level 4 here, so the store should get 2 for it and level
  // 4's values for the others.
  apply->Click();
  EXPECT_EQ(quality().masterTextureLimit(), 2);
  // The default of -1 is no valid setting, so a key that was not stored fails the check instead of
  // passing by chance.
  EXPECT_EQ(prefs().GetInt("vSync", -1), 1);
  EXPECT_EQ(prefs().GetInt("aliasing", -1), 2);
  EXPECT_EQ(prefs().GetInt("texRes", -1), 2);
  EXPECT_EQ(prefs().GetString("shadowRes"), "High");
  EXPECT_EQ(prefs().GetString("shadowQuality"), "All");
  EXPECT_EQ(prefs().GetInt("aniso", -1), 8);
  EXPECT_FALSE(prefs().unsavedChanges());
  EXPECT_FALSE(prefs().HasKey("quality"));

  // Revert puts the chosen preset's values back.
  revert->Click();
  // Back to level 4's limit of 0, not to the 2 that Apply has just stored.
  EXPECT_EQ(quality().masterTextureLimit(), 0);
  EXPECT_EQ(texture->value, 0);
}

// The entries go in before the screen opens, and opening it stands in for the restart. Controls
// are checked beside the engine values, because a load could set one and leave the other behind.
TEST_F(QualityTest, ARestartLoadsTheStoredSettingsOverTheDefaultLevel) {
  Start();
  prefs().SetInt("vSync", 1);
  prefs().SetInt("aliasing", 8);
  prefs().SetInt("texRes", 1);
  prefs().SetString("shadowRes", "VeryHigh");
  prefs().SetString("shadowQuality", "HardOnly");
  prefs().SetInt("aniso", 4);
  const int defaultLevel = quality().GetQualityLevel();
  OpenScreen();
  EXPECT_EQ(quality().vSyncCount(), 1);
  EXPECT_TRUE(vsync->isOn);
  EXPECT_EQ(quality().antiAliasing(), 8);
  EXPECT_EQ(Shown(aa), "8x Multi Sampling");
  EXPECT_EQ(quality().masterTextureLimit(), 1);
  EXPECT_EQ(Shown(texture), "Среднее");
  EXPECT_EQ(quality().shadowResolution(), ShadowResolution::VeryHigh);
  EXPECT_EQ(Shown(shadowRes), "Максимальное");
  EXPECT_EQ(quality().shadows(), ShadowQuality::HardOnly);
  EXPECT_EQ(Shown(shadows), "Низкое");
  EXPECT_EQ(quality().anisoMinLevel(), 4);
  EXPECT_EQ(Shown(aniso), "4x");
  EXPECT_EQ(preset->value, defaultLevel) << "the preset list shows the project's default level";
}

// Runs once with a bad shadow quality and once with a bad shadow resolution. Such a name ends the
// whole load with one error, unlike an unusable number, which costs a warning and is passed over.
TEST_F(QualityTest, AShadowNameThatDoesNotConvertStopsTheLoadWithItsError) {
  for (const char* key : {"shadowQuality", "shadowRes"}) {
    SCOPED_TRACE(key);
    rt_.reset();
    Start();
    // Clears what the earlier pass may have left in the store; a bad shadowQuality still there
    // would stop the second pass before it reached shadowRes.
    prefs().DeleteAll();
    prefs().SetInt("vSync", 1);
    prefs().SetString(key, "Ultra");
    const int vSync = quality().vSyncCount();
    OpenScreen();
    EXPECT_EQ(Count(common::LogLevel::Error), 1);
    EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Error, std::string("Stored preference \"") + key +
                                                                  "\" holds \"Ultra\", which is not a " +
                                                                  (key == std::string("shadowRes") ? "shadow resolution"
                                                                                                   : "shadow quality") +
                                                                  " name; the stored quality settings are not loaded further"));
    // The rest of the load, and the building of the lists, did not run.
    EXPECT_EQ(quality().vSyncCount(), key == std::string("shadowQuality") ? vSync : 1);
    EXPECT_TRUE(preset->options.empty());
    EXPECT_EQ(prefs().GetString(key), "Ultra") << "nothing stored is overwritten";
  }
}

// One unusable entry must not cost the player the screen: it is reported once, passed over, and
// left in the store as it was. A new runtime and an emptied store for each case keep the count to
// that case's own warning.
TEST_F(QualityTest, AStoredValueOfTheWrongTypeOrOutOfRangeGetsOneWarningAndKeepsTheCurrentValue) {
  struct Case {
    const char* key;
    int value;           // stored as an integer, unless text is given
    const char* text;
  };
  // Numbers that no choice stands for, such as 3 samples or a texture limit of 9 where the labels
  // end at 3, and one text under a key that is read as an integer.
  const Case cases[] = {{"aliasing", 3, nullptr}, {"texRes", 9, nullptr}, {"vSync", -1, nullptr},
                        {"aniso", 5, nullptr}, {"aliasing", 0, "four"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    rt_.reset();
    Start();
    prefs().DeleteAll();
    const int samples = quality().antiAliasing(), texture0 = quality().masterTextureLimit(),
              vSync = quality().vSyncCount();
    if (c.text) prefs().SetString(c.key, c.text);
    else prefs().SetInt(c.key, c.value);
    OpenScreen();
    EXPECT_EQ(Count(common::LogLevel::Warning), 1);
    EXPECT_EQ(Count(common::LogLevel::Error), 0);
    EXPECT_EQ(quality().antiAliasing(), samples);
    EXPECT_EQ(quality().masterTextureLimit(), texture0);
    EXPECT_EQ(quality().vSyncCount(), vSync);
    // An unusable level counts like an absent one, so the list shows the 16x of a first start.
    if (std::string(c.key) == "aniso") {
      EXPECT_EQ(Shown(aniso), "16x");
    }
    EXPECT_FALSE(preset->options.empty()) << "the screen is still built";
    if (c.text) {
      EXPECT_EQ(prefs().GetString(c.key), c.text);
    } else {
      // 100 is none of the values in the table, so a deleted entry would be noticed.
      EXPECT_EQ(prefs().GetInt(c.key, 100), c.value);
    }
  }
}

TEST_F(QualityTest, SavedSettingsTakeEffectWhenTheGameStarts) {
  // The file's resolutionIndex counts into this list from 0, so its 1 means 1600 x 900, neither
  // the first entry nor the last.
  screen.modes = {{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
  Write("data/gamesettings.json",
        R"({"fullscreen": true, "textureQuality": 2, "antialiasing": 4, "vSync": 1, "resolutionIndex": 1,
            "musicVolume": 0.5})");
  auto& rt = Start();
  rt.CreateObject("Saved settings")->AddComponent<menus::StartupSettings>();
  EXPECT_TRUE(renderer().screen().fullScreen());
  EXPECT_EQ(screen.width, 1600);
  EXPECT_EQ(quality().antiAliasing(), 4);
  EXPECT_EQ(quality().masterTextureLimit(), 2);
  EXPECT_EQ(quality().vSyncCount(), 1);
  EXPECT_EQ(quality().anisoMinLevel(), 16);

  // The quality screen's stored entries are loaded after the file and win where both speak.
  Start();
  // The file says 4 samples and the store 8, so 8 is expected. The texture limit stays at the
  // file's 2, because no texRes entry is stored.
  prefs().SetInt("aliasing", 8);
  prefs().SetString("shadowQuality", "Disable");
  rt_->CreateObject("Saved settings")->AddComponent<menus::StartupSettings>();
  EXPECT_EQ(quality().antiAliasing(), 8);
  EXPECT_EQ(quality().masterTextureLimit(), 2);
  EXPECT_EQ(quality().shadows(), ShadowQuality::Disable);
  EXPECT_EQ(Count(common::LogLevel::Warning) + Count(common::LogLevel::Error), 0);
}

TEST_F(QualityTest, ASettingsFileThatDoesNotReadChangesNothingAtStartAndIsKept) {
  // The raw string ends before a closing brace, and a word stands where a boolean belongs, so the
  // text is not valid JSON.
  const std::string bad = R"({"fullscreen": "yes")";
  Write("data/gamesettings.json", bad);
  Start();
  const int samples = quality().antiAliasing();
  rt_->CreateObject("Saved settings")->AddComponent<menus::StartupSettings>();
  EXPECT_FALSE(renderer().screen().fullScreen());
  EXPECT_EQ(quality().antiAliasing(), samples);
  EXPECT_EQ(Count(common::LogLevel::Warning), 1);
  // Compared byte for byte, so rewriting the file with defaults would fail here.
  std::ifstream in(root_ / "data" / "gamesettings.json");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bad);
  EXPECT_TRUE(screen.calls.empty()) << "the screen was changed";
}

}  // namespace
}  // namespace menus_test
