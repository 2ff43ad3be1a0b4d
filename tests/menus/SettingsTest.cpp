// The settings screen and its file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/TestPlatform.h"
#include "common/TestRuntime.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Faults.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/UiTypes.h"
#include "menus/GameSettings.h"
#include "menus/MenuTypes.h"
#include "menus/SettingsManager.h"

using engine::ui::Button;
using engine::ui::Dropdown;
using engine::ui::Slider;
using engine::ui::Toggle;
using menus::GameSettings;
using menus::SettingsManager;

namespace {

// The exact bytes Apply writes for an untouched record: four-space indent, fixed member order, no
// newline after the closing brace. Tests compare the whole string, so any change to the writer's
// layout shows up here.
const char* kDefaultsFile =
    "{\n"
    "    \"fullscreen\": false,\n"
    "    \"textureQuality\": 0,\n"
    "    \"antialiasing\": 0,\n"
    "    \"vSync\": 0,\n"
    "    \"resolutionIndex\": 0,\n"
    "    \"musicVolume\": 0.0\n"
    "}";

class SettingsTest : public testing::Test {
 protected:
  // Ends the runtime while the temporary folder still exists, before any member of the fixture is
  // destroyed.
  ~SettingsTest() override { rt_.reset(); }

  // A fresh runtime (a new start of the game) with the screen's controls as a scene sets them
  // up; the manager is enabled last.
  void Start() {
    // The old runtime has to go first. Plain assignment would build the new one while the old one
    // is still alive, and two runs of the game would overlap.
    rt_.reset();
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog());
    engine::ui::RegisterUiTypes(rt_->types());
    menus::RegisterMenuTypes(rt_->types());
    engine::platform::InstallPlatform(*rt_, test_support::OnDataFolder(folder_.path()));
    engine::render::InstallRenderer(*rt_, engine::render::RenderMode::Null);

    auto& rt = *rt_;
    toggle = rt.CreateObject("Fullscreen")->AddComponent<Toggle>();
    // Left without options on purpose: the manager fills this list from the renderer's display
    // modes when it is enabled.
    resolution = rt.CreateObject("Resolution")->AddComponent<Dropdown>();
    texture = rt.CreateObject("Texture")->AddComponent<Dropdown>();
    texture->AddOptions({"Full", "Half", "Quarter"});
    aa = rt.CreateObject("Antialiasing")->AddComponent<Dropdown>();
    aa->AddOptions({"Off", "2x", "4x", "8x"});
    vsync = rt.CreateObject("VSync")->AddComponent<Dropdown>();
    vsync->AddOptions({"Off", "Every frame", "Every second frame"});
    slider = rt.CreateObject("Music")->AddComponent<Slider>();
    // Differs from the record's default volume of 0, so a test can tell whether the slider still
    // holds the scene's value or took one from the file.
    slider->value = 0.8f;  // the scene's initial value
    apply = rt.CreateObject("Apply")->AddComponent<Button>();
    music = rt.CreateObject("Music source")->AddComponent<engine::audio::AudioSource>();
    music->SetVolume(0.8f);

    engine::SceneObject* screen = rt.CreateObject("Settings");
    // Kept inactive while the manager is added and its fields are filled, so that enabling it
    // finds every control already assigned.
    screen->SetActive(false);
    manager = screen->AddComponent<SettingsManager>();
    manager->fullscreenToggle = toggle;
    manager->resolutionDropdown = resolution;
    manager->TextureQualityDropdown = texture;
    manager->antialiasingDropdown = aa;
    manager->vSyncDropdown = vsync;
    manager->OnMusicVolumeSlider = slider;
    manager->applyButton = apply;
    manager->musicSource = music;
    // Enabling the manager here loads the settings file, so a test that needs a particular file
    // must write it before calling Start.
    screen->SetActive(true);
  }

  // Looked up on each call because Start replaces the runtime; a reference held across a second
  // Start would dangle.
  engine::render::Renderer& renderer() { return engine::render::RendererOf(*rt_); }
  std::string FilePath() const { return folder_ / "gamesettings.json"; }
  // Reads the bytes unchanged. A file that cannot be opened also gives an empty string, so tests
  // that care about a missing file ask std::filesystem::exists instead.
  std::string FileText() const {
    std::ifstream in(FilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Replaces whatever the file held. The temporary stream closes at the end of the statement, so
  // the text is complete before the next line runs.
  void WriteFile(const std::string& text) const { std::ofstream(FilePath(), std::ios::binary) << text; }
  int Errors() const { return rt_->log().CountLevel(common::LogLevel::Error); }
  // Turns the screen off and on within the same runtime. Unlike Start, this keeps the controls,
  // with the options and handlers they already have.
  void Reenable() {
    manager->object().SetActive(false);
    manager->object().SetActive(true);
  }

  // Start replaces only rt_, so a file saved in one start is found by the next. Being declared
  // before rt_, the folder is also destroyed after it.
  test_support::TempFolder folder_;
  std::unique_ptr<engine::Runtime> rt_;
  // This and the pointers below refer to objects of the current runtime. Each Start assigns them
  // again, and values copied before it must not be used afterwards.
  Toggle* toggle = nullptr;
  Dropdown* resolution = nullptr;
  Dropdown* texture = nullptr;
  Dropdown* aa = nullptr;
  Dropdown* vsync = nullptr;
  Slider* slider = nullptr;
  Button* apply = nullptr;
  engine::audio::AudioSource* music = nullptr;
  SettingsManager* manager = nullptr;
};

}  // namespace

TEST_F(SettingsTest, FirstStartKeepsTheControlsAndApplyStoresTheRecordsDefaults) {
  Start();
  EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Info, "Settings file " + FilePath() + " not found; the default settings stay"));
  EXPECT_EQ(Errors(), 0);
  EXPECT_FLOAT_EQ(slider->value, 0.8f);
  // The record is not filled from the controls: it holds volume 0 while the slider shows 0.8. That
  // is why Apply below stores 0.0 and the next start is silent.
  EXPECT_EQ(manager->gameSettings, GameSettings{});
  // Loading must not create the file; only Apply does.
  EXPECT_FALSE(std::filesystem::exists(FilePath()));

  apply->Click();
  EXPECT_EQ(FileText(), kDefaultsFile);

  // The next start applies the stored volume of 0 to the slider and the music.
  Start();
  EXPECT_FLOAT_EQ(slider->value, 0.0f);
  EXPECT_FLOAT_EQ(music->volume(), 0.0f);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SettingsTest, ChangesTakeEffectAtOnceAndTheSavedTextIsExact) {
  Start();
  const auto modes = renderer().screen().resolutions();
  // An assertion that stops the test, because modes[1] is read further down.
  ASSERT_GE(modes.size(), 2u);
  EXPECT_EQ(resolution->options.size(), modes.size());
  EXPECT_EQ(resolution->options[0], SettingsManager::ResolutionText(modes[0]));

  toggle->SetIsOn(true);
  resolution->SetValue(1);
  texture->SetValue(2);
  // The dropdown takes an option index, not a sample count: option 2 is "4x", so the renderer and
  // the file both get 4. For texture quality and vSync the index itself is the value.
  aa->SetValue(2);
  vsync->SetValue(1);
  slider->SetValue(0.7f);

  EXPECT_TRUE(renderer().screen().fullScreen());
  EXPECT_EQ(renderer().screen().width(), modes[1].width);
  EXPECT_EQ(renderer().screen().height(), modes[1].height);
  EXPECT_EQ(renderer().quality().masterTextureLimit(), 2);
  EXPECT_EQ(renderer().quality().antiAliasing(), 4);
  EXPECT_EQ(renderer().quality().vSyncCount(), 1);
  EXPECT_FLOAT_EQ(music->volume(), 0.7f);
  // The fullscreen handler logs this text each time it runs, so the count tells how many handlers
  // reacted to one change.
  EXPECT_EQ(rt_->log().Count("Fullscreen?"), 1);
  EXPECT_FALSE(std::filesystem::exists(FilePath()));  // nothing is saved until Apply

  apply->Click();
  EXPECT_EQ(FileText(),
            "{\n"
            "    \"fullscreen\": true,\n"
            "    \"textureQuality\": 2,\n"
            "    \"antialiasing\": 4,\n"
            "    \"vSync\": 1,\n"
            "    \"resolutionIndex\": 1,\n"
            "    \"musicVolume\": 0.7\n"
            "}");
}

TEST_F(SettingsTest, AFileFromAnotherWriterLoadsAndIsApplied) {
  // The members stand in another order, the layout is different and "comment" is unknown to the
  // record; none of this may count as an error.
  WriteFile(R"({"musicVolume":0.5,"vSync":2,"resolutionIndex":1,"antialiasing":4,
                "textureQuality":1,"fullscreen":true,"comment":"written by hand"})");
  Start();
  EXPECT_EQ(Errors(), 0);
  EXPECT_FLOAT_EQ(slider->value, 0.5f);
  EXPECT_EQ(aa->value, 2);  // four samples are the "4x" option
  EXPECT_EQ(vsync->value, 2);
  EXPECT_EQ(texture->value, 1);
  EXPECT_EQ(resolution->value, 1);
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(renderer().screen().fullScreen());
  EXPECT_EQ(renderer().quality().antiAliasing(), 4);
  EXPECT_EQ(renderer().quality().vSyncCount(), 2);
  EXPECT_EQ(renderer().quality().masterTextureLimit(), 1);
  EXPECT_FLOAT_EQ(music->volume(), 0.5f);
  // The visible label has to follow the selection as well, not just the value.
  EXPECT_EQ(resolution->shownText(), resolution->options[1]);
  // The record keeps the sample count 4, while the antialiasing dropdown above holds option 2.
  EXPECT_EQ(manager->gameSettings, (GameSettings{true, 1, 4, 2, 1, 0.5f}));
}

TEST_F(SettingsTest, AResolutionIndexPastTheListSelectsAndAppliesTheLastOption) {
  // 999 lies within the 0..1023 that the parser accepts, so the value gets through loading and is
  // cut down only against the real list of modes.
  WriteFile(R"({"fullscreen": false, "textureQuality": 0, "antialiasing": 0, "vSync": 0,
                "resolutionIndex": 999, "musicVolume": 0.25})");
  Start();
  const auto modes = renderer().screen().resolutions();
  EXPECT_EQ(resolution->value, static_cast<int>(modes.size()) - 1);
  EXPECT_EQ(renderer().screen().width(), modes.back().width);
  EXPECT_EQ(renderer().screen().height(), modes.back().height);
  // The record is corrected along with the dropdown, so it names the mode really in use rather
  // than 999.
  EXPECT_EQ(manager->gameSettings.resolutionIndex, static_cast<int>(modes.size()) - 1);
}

TEST_F(SettingsTest, EnablingTwiceDoublesOptionsAndHandlerRuns) {
  Start();
  const std::size_t n = renderer().screen().resolutions().size();
  Reenable();
  // Each enabling appends the modes without clearing the list and connects the handlers again, so
  // one toggle change below logs twice.
  EXPECT_EQ(resolution->options.size(), 2 * n);
  toggle->SetIsOn(true);
  EXPECT_EQ(rt_->log().Count("Fullscreen?"), 2);
  EXPECT_TRUE(manager->gameSettings.fullscreen);

  // An option of the second copy has no display mode of its own: it is ignored, never read
  // past the list.
  const auto before = renderer().screen().currentResolution();
  // With n modes the doubled list has indices 0 to 2n - 1, and n + 1 is the second copy of mode 1.
  // For n = 2 that is option 3 of 0..3.
  resolution->SetValue(static_cast<int>(n) + 1);
  EXPECT_EQ(renderer().screen().currentResolution(), before);
  EXPECT_EQ(manager->gameSettings.resolutionIndex, 0);
  EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Warning,
                                  "Resolution option " + std::to_string(n + 1) + " has no display mode; the screen stays as it is"));
}

TEST_F(SettingsTest, ABadFileLeavesTheDefaultsAndIsKeptUntilApply) {
  // The file's content, and the part of the error message between "could not be loaded: " and ";
  // the default settings stay".
  struct Case {
    std::string text;
    std::string reason;
  };
  // Each of these rejects the whole file. 3000000000 is here because it does not fit an int (at
  // most 2147483647), whereas a value that fits but is out of range only falls back to its
  // default. In the nested case, column 129 is the first bracket beyond the 128 permitted levels.
  const Case cases[] = {
      {"{\"fullscreen\": tru", "not valid JSON"},
      {"[1, 2, 3]", "not a JSON object"},
      {R"({"fullscreen": "yes"})", "member \"fullscreen\" should be true or false, got \"yes\""},
      {R"({"vSync": 1.5})", "member \"vSync\" should be an integer, got 1.5"},
      {R"({"textureQuality": 3000000000})", "member \"textureQuality\" is out of range: 3000000000"},
      {R"({"musicVolume": "loud"})", "member \"musicVolume\" should be a number, got \"loud\""},
      {"", "not valid JSON"},
      // Once a stack overflow in the writer that quoted the value in this very line.
      {std::string(20000, '[') + std::string(20000, ']'), "nested deeper than 128 levels at line 1, column 129"},
      {R"({"musicVolume": 1e400})", "a number is out of range: '1e400'"},
  };
  for (const Case& c : cases) {
    // Cut to 60 characters because the nested case is 40,000 long.
    SCOPED_TRACE(c.text.substr(0, 60));
    // The previous round left a new settings file and a kept copy; without clearing them, the
    // count of kept files at the end would grow with each round.
    for (const auto& e : std::filesystem::directory_iterator(folder_.path())) std::filesystem::remove_all(e.path());
    WriteFile(c.text);
    Start();
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Error, "Settings file " + FilePath() + " could not be loaded: " +
                                                                 c.reason + "; the default settings stay"));
    EXPECT_EQ(manager->gameSettings, GameSettings{});
    EXPECT_FLOAT_EQ(slider->value, 0.8f);
    // Loading leaves the bad file untouched; it is moved only when Apply needs its name.
    EXPECT_EQ(FileText(), c.text);

    // Apply writes the record and keeps the bad file under another name.
    apply->Click();
    EXPECT_EQ(FileText(), kDefaultsFile);
    // Counts everything not called gamesettings.json, so the test does not depend on the name
    // chosen for the kept copy.
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
      if (e.path().filename() != "gamesettings.json") {
        std::ifstream in(e.path(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.text);
        ++kept;
      }
    EXPECT_EQ(kept, 1);
  }
}

TEST_F(SettingsTest, OutOfRangeValuesTakeTheirDefaultsAndWhatIsWrittenIsAlwaysValid) {
  // -2147483648 is the smallest int, so it still reads as an integer and reaches the range check.
  // Each bad member is replaced on its own, and the valid "fullscreen" is kept.
  WriteFile(R"({"fullscreen": true, "textureQuality": -2147483648, "antialiasing": 3, "vSync": 9,
                "resolutionIndex": -5, "musicVolume": 7.5})");
  Start();
  EXPECT_EQ(Errors(), 0);
  const char* warnings[] = {
      "\"textureQuality\" -2147483648 is out of range (0..8); using 0",
      "\"antialiasing\" 3 is out of range (0, 1, 2, 4 or 8); using 0",
      "\"vSync\" 9 is out of range (0..4); using 0",
      "\"resolutionIndex\" -5 is out of range (0..1023); using 0",
      "\"musicVolume\" 7.5 is out of range (0..1); using 0.0",
  };
  for (const char* w : warnings)
    EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Warning, "Settings file " + FilePath() + ": " + w)) << w;
  GameSettings expected;
  expected.fullscreen = true;
  EXPECT_EQ(manager->gameSettings, expected);

  // A control with more options than the engine honours cannot put its value in the file.
  aa->AddOptions({"16x"});
  // The fifth option, index 4, stands for 16 samples, as 1, 2 and 3 stand for 2, 4 and 8. The
  // record accepts it; the check comes when saving.
  aa->SetValue(4);
  EXPECT_EQ(manager->gameSettings.antialiasing, 16);
  apply->Click();
  EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Warning,
                                  "Settings not saved as set: \"antialiasing\" 16 is out of range (0, 1, 2, 4 or 8); using 0"));
  std::string error;
  std::vector<std::string> reread;
  // The third argument collects the range warnings. An empty list shows that the file itself holds
  // 0, not a 16 that was replaced again on reading.
  auto back = menus::ParseGameSettings(FileText(), error, &reread);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_TRUE(reread.empty());
  EXPECT_EQ(*back, expected);
}

TEST_F(SettingsTest, AFileTooLargeToBeSettingsIsRefusedAndKeptAsideOnApply) {
  // 50,000 levels of nesting in about 100 KB.
  const std::string deep = std::string(50000, '[') + std::string(50000, ']');
  // 100,000 bytes exceed the limit of 65,536, so the size is reported and not the nesting depth,
  // which would also be refused.
  WriteFile(deep);
  Start();
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Error,
                                  "Settings file " + FilePath() + " could not be read: larger than 64 KiB"));
  apply->Click();
  EXPECT_EQ(FileText(), kDefaultsFile);
  int kept = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
    if (e.path().filename() != "gamesettings.json") {
      std::ifstream in(e.path(), std::ios::binary);
      kept += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) == deep ? 1 : 0;
    }
  EXPECT_EQ(kept, 1);
}

TEST_F(SettingsTest, AnUnreadableFileIsReportedOnceAndApplyStillSaves) {
  // A folder where the file should be cannot be read as text.
  std::filesystem::create_directories(FilePath());
  // Gives the folder content, by which it can be recognised after it has been moved aside.
  std::ofstream(FilePath() + "/inside") << "kept";
  Start();
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(rt_->log().Contains(common::LogLevel::Error, "Settings file " + FilePath() + " could not be read: " +
                                                               std::string(std::strerror(EISDIR))));
  EXPECT_EQ(manager->gameSettings, GameSettings{});
  EXPECT_FLOAT_EQ(slider->value, 0.8f);

  apply->Click();
  EXPECT_EQ(FileText(), kDefaultsFile);
  // What stood in the way is kept aside, with what it held.
  int kept = 0;
  // After Apply gamesettings.json is a regular file, so a directory found here can only be the one
  // set aside.
  for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
    if (e.is_directory()) kept += std::filesystem::exists(e.path() / "inside") ? 1 : 0;
  EXPECT_EQ(kept, 1);
}

TEST_F(SettingsTest, AFailedWriteLeavesTheRecordAndTheOldFileAsTheyWere) {
  Start();
  apply->Click();
  ASSERT_EQ(FileText(), kDefaultsFile);
  toggle->SetIsOn(true);
  const GameSettings before = manager->gameSettings;
  // Drops earlier entries so that the count below covers the failed save alone.
  rt_->log().Clear();
  {
    // 16 bytes are far fewer than the settings text needs. The inner braces lift the limit before
    // the checks run.
    platform_test::FileSizeLimit diskFull(16);  // a real write failure, even as root
    manager->SaveSettings();
  }
  EXPECT_EQ(Errors(), 1);
  // The change to fullscreen stays in the record, although the file still says false.
  EXPECT_EQ(manager->gameSettings, before);
  EXPECT_EQ(FileText(), kDefaultsFile);
}

TEST(SettingsFormat, StoredSampleCountsMapBackToTheirOption) {
  // Counts between two options go to the lower one: 3 gives option 1 (2x) and 9 gives option 3
  // (8x). Anything below 2, negative numbers included, is Off. 16 gives 4, which is past the four
  // options the fixture's dropdown starts with.
  const std::pair<int, int> cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {9, 3}, {16, 4}};
  for (auto [samples, option] : cases) EXPECT_EQ(SettingsManager::OptionOfSamples(samples), option) << samples;
}

TEST(SettingsFormat, AResolutionShowsItsRateOnlyWhenTheDisplayGivesOne) {
  EXPECT_EQ(SettingsManager::ResolutionText({1280, 720, 60}), "1280 x 720 @ 60Hz");
  // A rate of 0 means the display gave none, so the "@" part is left out.
  EXPECT_EQ(SettingsManager::ResolutionText({1920, 1080, 0}), "1920 x 1080");
}

TEST(SettingsFormat, FloatsAreWrittenShortestWithADecimalPoint) {
  // The fewest digits that still identify the float: 0.7f is written 0.7, not 0.699999988. Whole
  // numbers get ".0", and small ones are written out without an exponent.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0.0"}, {1.0f, "1.0"}, {0.7f, "0.7"}, {0.25f, "0.25"}, {1e-7f, "0.0000001"}, {-2.5f, "-2.5"}, {100.0f, "100.0"}};
  for (auto [v, text] : cases) {
    EXPECT_EQ(menus::FormatJsonFloat(v), text);
    if (v < 0.0f || v > 1.0f) continue;  // not a volume: read back as the default (see the range test)
    std::string error;
    GameSettings s;
    s.musicVolume = v;
    auto back = menus::ParseGameSettings(menus::ToJsonText(s), error);
    ASSERT_TRUE(back.has_value()) << error;
    // Compared exactly, since the tolerance of EXPECT_FLOAT_EQ would hide a digit lost in writing.
    EXPECT_EQ(back->musicVolume, v);  // exactly the same float
  }
}
