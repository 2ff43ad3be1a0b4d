// The sounds every scene shares, through the whole game host: a press on a control clicks (and
// a tap in the view does not), the game scenes' music follows the saved music volume, and a
// throw finds its sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "menus/GameAudio.h"

namespace menus {
namespace {

using engine::input::InputEvent;

struct GameAudio : game_host_test::GameHostTest {
  GameAudio() { input = rt.Service<engine::input::Input>(); }
  void Frame() { rt.Tick(1.0f / 60.0f); }
  void Tap(common::Vector2 at) {
    input->Queue(InputEvent::TouchDown(0, at));
    Frame();
    input->Queue(InputEvent::TouchUp(0, at));
    Frame();
  }
  common::Vector2 Centre(const std::string& path) {
    engine::SceneObject* o = rt.Find(path);
    EXPECT_TRUE(o) << path;
    if (!o) return {};
    const engine::ui::ScreenRect r = o->GetComponent<engine::ui::RectLayout>()->screenRect();
    return {r.centre().x, rt.Service<engine::ui::UiService>()->screenSize().y - r.centre().y};
  }
  engine::audio::AudioSource* Music() {
    auto* music = rt.FindObjectOfType<SceneMusic>();
    return music ? music->GetComponent<engine::audio::AudioSource>() : nullptr;
  }

  engine::input::Input* input = nullptr;
};

TEST_F(GameAudio, PressesOnControlsClickAndTheViewsTapsThrowWithTheirOwnSound) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  // The test advert would come up over the view whenever its stand-in is "ready" (real time).
  ASSERT_TRUE(rt.Find("Adverts"));
  rt.Destroy(rt.Find("Adverts"));
  Frame();
  auto* clicks = rt.FindObjectOfType<ButtonClickSound>();
  ASSERT_TRUE(clicks);
  ASSERT_TRUE(clicks->clip);
  const common::Vector2 screen = rt.Service<engine::ui::UiService>()->screenSize();
  Tap({screen.x * 0.5f, screen.y * 0.5f});  // the view: a throw, no click
  EXPECT_EQ(clicks->clicks(), 0);
  EXPECT_TRUE(rt.Find("Sphere"));  // the ball
  EXPECT_FALSE(rt.log().Contains(common::LogLevel::Warning, "Throw sound"));
  // The click itself is a few milliseconds long: on a busy machine it has ended by the time a
  // frame could ask, so the test counts the clicks rather than listening for one.
  Tap(Centre("In-game menu/Menu button/Menu"));
  EXPECT_EQ(clicks->clicks(), 1);
  EXPECT_TRUE(clicks->GetComponent<engine::audio::AudioSource>());
}

TEST_F(GameAudio, GameScenesPlayTheirLoopAtTheSavedMusicVolume) {
  ASSERT_TRUE(rt.scenes().LoadNow("Walk"));
  Frame();
  ASSERT_TRUE(Music());
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_TRUE(Music()->loop());
  EXPECT_FLOAT_EQ(Music()->volume(), rt.FindObjectOfType<SceneMusic>()->firstStartVolume);

  auto* platform = rt.Service<engine::platform::PlatformServices>();
  const struct {
    const char* volume;
    float expected;
    bool plays;
  } cases[] = {{"0.6", 0.6f, true}, {"0.0", 0.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.volume);
    ASSERT_TRUE(platform->WriteDataFile("gamesettings.json", std::string("{\"musicVolume\": ") + c.volume + "}"));
    ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
    Frame();
    ASSERT_TRUE(Music());
    EXPECT_FLOAT_EQ(Music()->volume(), c.expected);
    EXPECT_EQ(Music()->isPlaying(), c.plays);
  }
}

}  // namespace
}  // namespace menus
