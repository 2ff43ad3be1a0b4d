// The in-game menu and the small screens behind the menus' buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "menus/Menu.h"
#include "menus/SmallScreens.h"
#include "MenusFixture.h"

namespace menus_test {
namespace {

using engine::input::InputEvent;
using engine::input::Key;
using engine::ui::Dropdown;

using MenuTest = MenusFixture;

// The menu reacts to the key being down, not to the moment it goes down, so the number of frames a
// press lasts decides whether the menu ends open or closed.
TEST_F(MenuTest, EscapeHeldFlipsTheMenuOnEveryFrameItStaysDown) {
  auto& rt = Start();
  engine::SceneObject* o = rt.CreateObject("In-game menu");
  auto* canvas = o->AddComponent<engine::ui::Canvas>();
  canvas->SetEnabled(false);
  auto* menu = o->AddComponent<menus::Menu>();
  auto* input = rt.Service<engine::input::Input>();
  Frame();
  EXPECT_FALSE(menu->isOpened);

  // One KeyDown is enough: the key counts as held in each following frame until the KeyUp is
  // queued. The three frames therefore give open, closed, open.
  input->Queue(InputEvent::KeyDown(Key::Escape));
  std::vector<bool> opened;
  for (int f = 0; f < 3; ++f) {
    Frame();
    opened.push_back(menu->isOpened);
    EXPECT_EQ(canvas->enabled(), menu->isOpened);
  }
  EXPECT_EQ(opened, (std::vector<bool>{true, false, true}));
  input->Queue(InputEvent::KeyUp(Key::Escape));
  // The release is handled in this frame before the menu looks at the key, so the menu stays as
  // the third flip left it. The second frame shows that it has settled.
  Frame();
  Frame();
  EXPECT_TRUE(menu->isOpened);
  EXPECT_TRUE(canvas->enabled());
}

TEST_F(MenuTest, TheResolutionListPreselectsTheLastEntryEqualToTheScreen) {
  // The current mode twice, as some displays report it.
  screen.modes = {{1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 60}, {1920, 1080, 30}};
  auto& rt = Start();
  auto* list = rt.CreateObject("Resolution")->AddComponent<Dropdown>();
  // The menu replaces what the list held, so this entry must be gone afterwards. GraphicSettings,
  // tested below, appends instead.
  list->AddOptions({"left over"});
  auto* menu = rt.CreateObject("Menu")->AddComponent<menus::Menu>();
  menu->resolutionDropdown = list;
  Frame();
  // The labels leave out the refresh rate, so three different entries read the same and only the
  // index tells them apart.
  EXPECT_EQ(list->options,
            (std::vector<std::string>{"1280 x 720", "1920 x 1080", "1920 x 1080", "1920 x 1080"}));
  // Sorted, the 30 Hz mode comes first of the three 1920 x 1080 ones; the later 60 Hz one wins.
  EXPECT_EQ(menu->currResolutionIndex(), 3);
  EXPECT_EQ(list->value, 3);
  EXPECT_EQ(list->shownText(), "1920 x 1080");
}

TEST_F(MenuTest, SaveSettingsAppliesVolumeThenQualityThenFullScreenThenResolution) {
  screen.modes = {{1280, 720, 60}, {1920, 1080, 60}};
  auto& rt = Start();
  auto mixer = std::make_shared<engine::audio::AudioMixer>();
  mixer->Expose(engine::audio::AudioMixer::kMasterVolume, 0.0f);
  auto* menu = rt.CreateObject("Menu")->AddComponent<menus::Menu>();
  menu->audioMixer = mixer;
  // The first frame lets the menu read the display modes and preselect 1920 x 1080, which the
  // first SaveSettings() relies on. It does so even though no dropdown is attached.
  Frame();
  // A level other than 0 makes it visible that saving with nothing chosen really applies level 0.
  quality().SetQualityLevel(3);

  // What was already in force when each screen change arrived.
  std::vector<std::string> seen;
  // The callback runs inside each screen change, so the volume and quality it records must have
  // been applied earlier in the same SaveSettings(). The volume starts at 1 so that a failed read
  // would not pass for the expected 0.
  screen.onCall = [&](const std::string& what) {
    float volume = 1.0f;
    mixer->GetFloat(engine::audio::AudioMixer::kMasterVolume, volume);
    seen.push_back(what + " after volume " + std::to_string(static_cast<int>(volume)) + " quality " +
                   std::to_string(quality().GetQualityLevel()));
  };
  // Nothing chosen: volume 0, the first quality level, windowed, the preselected resolution.
  menu->SaveSettings();
  EXPECT_EQ(seen, (std::vector<std::string>{"windowed after volume 0 quality 0",
                                            "size 1920x1080 windowed after volume 0 quality 0"}));

  // The change operations only note a choice.
  seen.clear();
  menu->ChangeVolume(-20.0f);
  menu->ChangeQuality(5);
  menu->ChangeFullscreenMode(true);
  // Index 0 is an entry of the sorted mode list, here 1280 x 720.
  menu->ChangeResolution(0);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(quality().GetQualityLevel(), 0);
  menu->SaveSettings();
  EXPECT_EQ(seen, (std::vector<std::string>{"full screen after volume -20 quality 5",
                                            "size 1280x720 full screen after volume -20 quality 5"}));
  // The player hears of each Apply.
  EXPECT_EQ(rt.Service<engine::platform::PlatformServices>()->notices().Posted(),
            std::vector<std::string>(2, "Settings applied"));
}

TEST_F(MenuTest, GraphicSettingsAppendsTheLevelsAndCountsTheSelectionFromTheFirstOption) {
  auto& rt = Start();
  quality().SetQualityLevel(2);
  auto* list = rt.CreateObject("Quality")->AddComponent<Dropdown>();
  list->AddOptions({"Custom"});
  auto* graphics = rt.CreateObject("Graphics")->AddComponent<menus::GraphicSettings>();
  graphics->dropDown = list;
  Frame();
  EXPECT_EQ(list->options, (std::vector<std::string>{"Custom", "Fastest", "Fast", "Simple", "Good", "Beautiful",
                                                     "Fantastic"}));
  // The quality level is used directly as the list index. Level 2 is "Simple", but with "Custom"
  // in front option 2 reads "Fast".
  EXPECT_EQ(list->value, 2);  // "Fast": the index is not shifted past the option already there
  // The level with the list's index, not the one whose name the option shows.
  list->SetValue(5);
  // The way back is just as direct: option 5 reads "Beautiful" and sets level 5, which is
  // "Fantastic".
  graphics->SetQulity();
  EXPECT_EQ(quality().GetQualityLevel(), 5);
  // Option 6 exists because of the extra entry, but the levels end at 5. The choice is refused
  // with one warning and the level stays as it was.
  list->SetValue(6);
  graphics->SetQulity();
  EXPECT_EQ(quality().GetQualityLevel(), 5);
  EXPECT_EQ(Count(common::LogLevel::Warning), 1);
}

TEST_F(MenuTest, StoredButtonChoicesShowOrHideTheirButtons) {
  struct Case {
    const char* what;
    int hiddenButton;  // -1: absent
    int button;        // -1: absent
    bool hideShown, saveShown;
    int warnings;
  };
  // The two keys use opposite numbers: HiddenButton hides its button at 2 and Button hides its
  // button at 1. An absent key shows the button silently, and an unknown number such as 7 shows it
  // with a warning.
  const Case cases[] = {{"first start", -1, -1, true, true, 0},
                        {"HiddenButton 1", 1, -1, true, true, 0},
                        {"HiddenButton 2", 2, -1, false, true, 0},
                        {"HiddenButton 7", 7, -1, true, true, 1},
                        {"Button 1", -1, 1, true, false, 0},
                        {"Button 2", -1, 2, true, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh runtime for each case gives an empty log, so the warnings counted belong to that
    // case alone. The data folder is shared between the cases, so the preferences are cleared as
    // well.
    auto& rt = Start();
    prefs().DeleteAll();
    if (c.hiddenButton >= 0) prefs().SetInt("HiddenButton", c.hiddenButton);
    if (c.button >= 0) prefs().SetInt("Button", c.button);
    engine::SceneObject* tip = rt.CreateObject("Tip");
    tip->AddComponent<menus::HideBautton>();
    engine::SceneObject* rate = rt.CreateObject("Rate");
    // HideBautton hides the object it sits on, while savebutton hides another object through its
    // Button reference. That is why the keeper is an object of its own.
    rt.CreateObject("Rate keeper")->AddComponent<menus::savebutton>()->Button = rate;
    Frame();
    EXPECT_EQ(tip->activeSelf(), c.hideShown);
    EXPECT_EQ(rate->activeSelf(), c.saveShown);
    EXPECT_EQ(Count(common::LogLevel::Warning), c.warnings);
  }
  // A value of another type: shown, with a warning, and left as it was.
  auto& rt = Start();
  prefs().DeleteAll();
  // Read as a number this would be 1, which hides the button, so a shown button proves that text
  // is not converted.
  prefs().SetString("Button", "1");
  engine::SceneObject* rate = rt.CreateObject("Rate");
  rt.CreateObject("Rate keeper")->AddComponent<menus::savebutton>()->Button = rate;
  Frame();
  EXPECT_TRUE(rate->activeSelf());
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning,
                                "Stored preference \"Button\" is not a whole number; the button is shown"));
  EXPECT_EQ(prefs().GetString("Button"), "1");
}

TEST_F(MenuTest, HidingAButtonIsStoredOnDiskAtOnceAndShowingItAgainBringsItBack) {
  auto& rt = Start();
  engine::SceneObject* tip = rt.CreateObject("Tip");
  auto* hide = tip->AddComponent<menus::HideBautton>();
  Frame();
  hide->whenclickbutton2();
  EXPECT_FALSE(tip->activeSelf());
  // The test never calls Save(), so finding the key in the file means that whenclickbutton2()
  // wrote it out itself.
  EXPECT_NE(PrefsOnDisk().find("\"HiddenButton\""), std::string::npos);
  EXPECT_FALSE(prefs().unsavedChanges());
  // The "show" button elsewhere reaches the hidden one.
  hide->whenclickbutton1();
  // The component sits on the object it has just hidden, so the call must work while that object
  // is inactive.
  EXPECT_TRUE(tip->activeSelf());
  EXPECT_EQ(prefs().GetInt("HiddenButton"), 1);

  Start();
  EXPECT_EQ(prefs().GetInt("HiddenButton"), 1);
}

TEST_F(MenuTest, AdvertSettingsClearTheAnswerAndGoBackToTheLoadingScreen) {
  auto& rt = Start();
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  prefs().SetInt("npa", 0);
  engine::SceneObject* panel = rt.CreateObject("Advert settings");
  engine::SceneObject* owner = rt.CreateObject("Menu");
  // The owner is inactive while the component is added, so panelMenu can be set before the
  // component wakes. Activating it then hides the panel at once, without a frame.
  owner->SetActive(false);
  auto* ui = owner->AddComponent<menus::UIManager>();
  ui->panelMenu = panel;
  owner->SetActive(true);
  EXPECT_FALSE(panel->activeSelf()) << "hidden from the start";
  ui->ShowMenu();
  EXPECT_TRUE(panel->activeSelf());
  ui->OnUserClickAdsSettings();
  // A second press before the scene changes must do no harm: the answer stays -1 and the loading
  // screen still comes up.
  ui->OnUserClickAdsSettings();
  // The fallback of 5 tells a stored -1 from a missing key.
  EXPECT_EQ(prefs().GetInt("npa", 5), -1);
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Loading");
}

TEST_F(MenuTest, QuitEndsTheGameAndTheMenuGoesBackToTheMainMenu) {
  auto& rt = Start();
  ASSERT_TRUE(rt.scenes().LoadNow("Loading"));
  auto* menu = rt.CreateObject("Menu")->AddComponent<menus::Menu>();
  Frame();
  menu->GoToMain();
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
  rt.CreateObject("Quit")->AddComponent<menus::quit>()->doquit();
  EXPECT_TRUE(rt.quitRequested());
}

TEST_F(MenuTest, ATriggerLoadsItsSceneOnlyForThePlayer) {
  auto& rt = Start();
  ASSERT_TRUE(rt.scenes().LoadNow("Loading"));
  auto* zone = rt.CreateObject("Exit")->AddComponent<menus::LoadScenes>();
  zone->loadLevel = "Menu";
  // The tag comparison is case-sensitive, so "player" is refused just like "Enemy".
  for (const char* tag : {"player", "Enemy"}) {
    engine::SceneObject* other = rt.CreateObject("Other");
    other->SetTag(tag);
    zone->OnTriggerEnter(*other->AddComponent<engine::physics::SphereCollider>());
    // A scene change requested by the trigger would take effect during this frame, so still being
    // in "Loading" means that none was requested.
    Frame();
    EXPECT_EQ(rt.scenes().activeSceneName(), "Loading") << tag;
  }
  engine::SceneObject* player = rt.CreateObject("Player");
  player->SetTag("Player");
  zone->OnTriggerEnter(*player->AddComponent<engine::physics::SphereCollider>());
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
}

TEST_F(MenuTest, TheFullScreenPanelAsksBeforeSwitching) {
  auto& rt = Start();
  auto* save = rt.CreateObject("Save")->AddComponent<engine::ui::Button>();
  auto* cancel = rt.CreateObject("Cancel")->AddComponent<engine::ui::Button>();
  engine::SceneObject* panel = rt.CreateObject("Display");
  auto* canvas = panel->AddComponent<engine::ui::Canvas>();
  auto* settings = panel->AddComponent<menus::Settings>();
  settings->saveButton = &save->object();
  settings->cancelButton = &cancel->object();
  Frame();
  EXPECT_FALSE(settings->isFullScreen);  // the screen's mode at start
  // This only notes the choice. Cancel closes the panel and leaves the screen windowed.
  settings->SetFullScreen(true);
  cancel->Click();
  EXPECT_FALSE(canvas->enabled());
  EXPECT_FALSE(renderer().screen().fullScreen());
  settings->Show();
  // The choice made before the cancel is still held, so Save switches to full screen without
  // another SetFullScreen(true), then closes the panel.
  save->Click();
  EXPECT_TRUE(renderer().screen().fullScreen());
  EXPECT_FALSE(canvas->enabled());
}

}  // namespace
}  // namespace menus_test
