// The advert stand-in drawn by the real UI service: the close control of a full-screen test
// advert takes a click fed through the input service, as a player's would be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/AdvertOverlayGui.h"
#include "engine/platform/PlatformServices.h"
#include "common/TestRuntime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

namespace engine::platform {
namespace {

PlatformOptions InFolder(const std::string& folder) {
  PlatformOptions options;
  options.dataFolder = folder;
  return options;
}

// The platform with the advert stand-in drawn by the UI, fed by replayed input.
class AdvertOverlayGui : public testing::Test {
 protected:
  test_support::TempFolder dir;
  Runtime rt{test_support::CapturedLog()};
  PlatformServices& platform = DrawAdvertsWithGui(InstallPlatform(rt, InFolder(dir.path())));
  input::Input& in = input::InstallInput(rt, input::InputSourceKind::Replay);
  ui::UiService& ui = *rt.AddService(std::make_unique<ui::UiService>(rt));

  // The middle of the advert's close control, in input positions (origin at the bottom left).
  common::Vector2 CloseCentre() const {
    const common::Vector2 screen = ui.screenSize();
    const OverlayRect close = DesktopAdverts::CloseButtonRect(screen.x, screen.y);
    return {close.x + close.width / 2.0f, screen.y - (close.y + close.height / 2.0f)};
  }

  // The game's own screen: a button over the whole of it, and the event system. Its clicks
  // count in `clicks`.
  void GameButtonOverTheScreen() {
    rt.CreateObject("EventSystem")->AddComponent<ui::EventSystem>();
    SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>()->sortOrder = 100;
    SceneObject* below = rt.CreateObject("Below", canvas);
    ui::RectLayout* r = below->AddComponent<ui::RectLayout>();
    r->anchorMin = {0.0f, 0.0f};
    r->anchorMax = {1.0f, 1.0f};
    r->size = {0.0f, 0.0f};
    below->AddComponent<ui::Button>()->onClick.AddListener([this] { ++clicks; });
  }

  void Tap(common::Vector2 at) {
    in.Queue(input::InputEvent::PointerMove(at, {0.0f, 0.0f}));
    rt.Tick(0.02f);
    in.Queue(input::InputEvent::ButtonDown(0));
    rt.Tick(0.02f);
    in.Queue(input::InputEvent::ButtonUp(0));
    rt.Tick(0.02f);
  }

  // The test adverts, banner at the top centre, once the video has loaded.
  DesktopAdverts& ReadyAdverts() {
    DesktopAdverts& ads = platform.testAdverts();
    ads.Initialise(platform.config().videoGameId, true);
    ads.SetBannerPosition(BannerPosition::TopCenter);
    for (int i = 0; i < 100 && !ads.IsReady("video"); ++i) rt.Tick(0.05f);
    return ads;
  }

  int clicks = 0;
};

// A display density for the length of a test, gone again however the test ends.
struct DisplayDpi {
  explicit DisplayDpi(const char* dpi) { ::setenv("SANDBOX_DISPLAY_DPI", dpi, 1); }
  ~DisplayDpi() { ::unsetenv("SANDBOX_DISPLAY_DPI"); }
};

TEST_F(AdvertOverlayGui, TheCloseButtonClosesTheFullScreenAdvert) {
  DesktopAdverts& ads = ReadyAdverts();
  ads.ShowBanner("banner");
  ads.Show("video");
  ASSERT_TRUE(ads.overlay().fullScreen);
  rt.Tick(0.02f);

  in.Queue(input::InputEvent::PointerMove(CloseCentre(), {0.0f, 0.0f}));
  rt.Tick(0.02f);
  in.Queue(input::InputEvent::ButtonDown(0));
  rt.Tick(0.02f);
  EXPECT_TRUE(ads.overlay().fullScreen);
  in.Queue(input::InputEvent::ButtonUp(0));
  rt.Tick(0.02f);
  EXPECT_FALSE(ads.overlay().fullScreen);
  EXPECT_TRUE(ads.overlay().banner);
  // Nothing of ours went wrong (the UI may warn about its own font, which is not our business).
  for (const auto& e : rt.log().Entries())
    if (e.level != common::LogLevel::Info && e.text.find("font") == std::string::npos) ADD_FAILURE() << e.text;
}

TEST_F(AdvertOverlayGui, AFullScreenAdvertTakesThePressesMeantForTheGameBelow) {
  GameButtonOverTheScreen();
  DesktopAdverts& ads = ReadyAdverts();
  const common::Vector2 screen = ui.screenSize();
  const common::Vector2 middle{screen.x / 2.0f, screen.y / 2.0f};
  Tap(middle);
  ASSERT_EQ(clicks, 1);  // the game's button works while no advert is up

  ads.Show("video");
  rt.Tick(0.02f);
  in.Queue(input::InputEvent::PointerMove(middle, {0.0f, 0.0f}));
  rt.Tick(0.02f);
  EXPECT_TRUE(ui.IsPointerOverUI());
  Tap(middle);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ads.overlay().fullScreen);

  Tap(CloseCentre());
  EXPECT_FALSE(ads.overlay().fullScreen);
  EXPECT_EQ(clicks, 1);  // the close press was the advert's
  Tap(middle);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(rt.Find("Test advert"), nullptr);
}

TEST_F(AdvertOverlayGui, TheBannerAndATapAfterTheCloseReachNothingOfTheGame) {
  GameButtonOverTheScreen();
  DesktopAdverts& ads = ReadyAdverts();
  ads.ShowBanner("banner");
  ads.Show("video");
  rt.Tick(0.02f);
  // A double tap on the close control: the first closes, the second lands on the banner.
  Tap(CloseCentre());
  EXPECT_FALSE(ads.overlay().fullScreen);
  Tap(CloseCentre());
  EXPECT_EQ(clicks, 0);
  const common::Vector2 screen = ui.screenSize();
  Tap({screen.x / 2.0f, screen.y / 2.0f});  // below the banner the game has the pointer again
  EXPECT_EQ(clicks, 1);
}

TEST_F(AdvertOverlayGui, OnADenseDisplayTheBannerTakesOnlyItsOwnStrip) {
  // 460 dpi holds the UI's controls at their least size, so every canvas scales by more than
  // the screen alone asks for; the banner's catcher must still cover the banner and no more.
  const DisplayDpi phone("460");
  GameButtonOverTheScreen();
  DesktopAdverts& ads = ReadyAdverts();
  ads.ShowBanner("banner");
  rt.Tick(0.02f);
  const common::Vector2 screen = ui.screenSize();
  const OverlayRect banner = DesktopAdverts::BannerRect(screen.x, screen.y, BannerPosition::TopCenter);
  ASSERT_GT(ui::Canvas::ScaleFor(screen, screen, 0.0f, 460.0f), 1.2f);  // the floor holds here
  const float bannerMiddleY = screen.y - (banner.y + banner.height / 2.0f);
  Tap({banner.x + banner.width / 2.0f, bannerMiddleY});
  EXPECT_EQ(clicks, 0) << "the banner's own tap";
  Tap({banner.x + banner.width + 20.0f, bannerMiddleY});
  EXPECT_EQ(clicks, 1) << "beside the banner";
  Tap({banner.x + banner.width / 2.0f, screen.y - (banner.y + banner.height + 20.0f)});
  EXPECT_EQ(clicks, 2) << "below the banner";
}

}  // namespace
}  // namespace engine::platform
