// A player's round trip through every game scene of the build list: from the main menu by the
// scene's play button, then Escape opens the scene's in-game menu and its "Main menu" button leads
// back. The scenes come from the build list at run time, so a scene added to it is played here too.
// Each scene's first frame must show something.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "menus/Menu.h"
#include "menus/SceneButtons.h"

namespace menus {
namespace {

using engine::input::InputEvent;

struct MenuJourney : game_host_test::GameHostTest {
  MenuJourney() { input = rt.Service<engine::input::Input>(); }
  void Frame() { rt.Tick(1.0f / 60.0f); }
  // A finger's tap on the middle of a laid-out control; the press ends two frames later.
  void Tap(engine::SceneObject* control) {
    const engine::ui::ScreenRect r = control->GetComponent<engine::ui::RectLayout>()->screenRect();
    const common::Vector2 at{r.centre().x, rt.Service<engine::ui::UiService>()->screenSize().y - r.centre().y};
    input->Queue(InputEvent::TouchDown(0, at));
    Frame();
    input->Queue(InputEvent::TouchUp(0, at));
    Frame();
  }
  // How much of the picture is not its commonest colour.
  static double VariedShare(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return -1.0;
    std::map<uint32_t, int> counts;
    for (int i = 0; i < w * h; ++i)
      ++counts[(uint32_t{data[i * 3]} << 16) | (uint32_t{data[i * 3 + 1]} << 8) | data[i * 3 + 2]];
    stbi_image_free(data);
    int commonest = 0;
    for (const auto& [colour, count] : counts) commonest = std::max(commonest, count);
    return 1.0 - static_cast<double>(commonest) / (w * h);
  }

  engine::input::Input* input = nullptr;
  test_support::TempFolder folder;
  const std::string shot = folder / "journey.png";
};

TEST_F(MenuJourney, EveryGameSceneIsReachedFromTheMenuShowsItsFirstFrameAndLeadsBack) {
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  Frame();
  const SceneButtons* buttons = rt.FindObjectOfType<SceneButtons>();
  ASSERT_NE(buttons, nullptr);
  const auto scenes = SceneButtons::GameScenes(rt.scenes().buildList(), buttons->screens, "Menu");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(buttons->buttons().size(), scenes.size());

  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    ASSERT_EQ(rt.scenes().activeSceneName(), "Menu");
    engine::SceneObject* play = rt.Find("Canvas/Scenes/" + scene);
    ASSERT_NE(play, nullptr) << "no play button";
    Tap(play);
    ASSERT_EQ(rt.scenes().activeSceneName(), scene);
    // A full-screen test advert may open over the scene; a player would close it first.
    if (engine::SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
    ASSERT_TRUE(engine::render::RendererOf(rt).CaptureScreenshot(shot));
    Frame();
    EXPECT_GT(VariedShare(shot), 0.02) << "the first frame is blank";

    Menu* menu = rt.FindObjectOfType<Menu>();
    ASSERT_NE(menu, nullptr) << "the scene has no in-game menu";
    input->Queue(InputEvent::KeyDown(engine::input::Key::Escape));
    Frame();
    input->Queue(InputEvent::KeyUp(engine::input::Key::Escape));
    Frame();
    ASSERT_TRUE(menu->isOpened);
    engine::SceneObject* back = nullptr;
    for (engine::SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name() == "Main menu" && o->activeInHierarchy()) back = o;
    ASSERT_NE(back, nullptr);
    Tap(back);
    Frame();
  }
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(MenuJourney, WalkingOntoTheExitPadOfTheWalkSceneLeadsBackToTheMenu) {
  ASSERT_TRUE(rt.scenes().LoadNow("Walk"));
  // Nothing here looks at the picture.
  if (auto* camera = engine::render::Camera::main(rt)) camera->SetEnabled(false);
  Frame();
  engine::SceneObject* player = rt.FindWithTag("Player");
  engine::SceneObject* pad = rt.Find("Exit pad");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(pad, nullptr);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Walk") << "the pad is away from the start";
  common::Vector3 onPad = pad->transform().position();
  onPad.y = player->transform().position().y;
  player->GetComponent<engine::physics::RigidBody>()->SetPosition(onPad);
  for (int f = 0; f < 10 && rt.scenes().activeSceneName() == "Walk"; ++f) Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
}

}  // namespace
}  // namespace menus
