// The example scene's item menu, money label and camera tilt buttons.
#include "construction/ConstructionFixture.h"

#include "actors/GameManager.h"
#include "construction/DemoScene.h"
#include "construction/ExampleSceneUI.h"
#include "engine/ui/Graphics.h"

namespace construction_test {
namespace {

using construction::DemoScene;
using construction::ExampleSceneUI;

// Builds a small menu, a money label and an ExampleSceneUI by hand. The references are set before
// OnCreate is called, and the buttons already exist under the menu by then.
class ExampleSceneTest : public ConstructionFixture {
 protected:
  void SetUp() override {
    menu = rt.CreateObject("Menu");
    for (const char* name : {"Table1", "Crown", "Close"}) rt.CreateObject(name, menu)->AddComponent<engine::ui::Button>();
    label = rt.CreateObject("Money")->AddComponent<engine::ui::Text>();
    example = rt.CreateObject("Example")->AddComponent<ExampleSceneUI>();
    example->money_text = label;
    example->buildPanel = menu;
    example->cm = manager;
    example->OnCreate();
    // The counter is static and outlives each test, so it is reset here and again in TearDown;
    // otherwise the 123000 or -1000 set by one test could reach the next.
    actors::GameManager::money = 0;
  }
  void TearDown() override { actors::GameManager::money = 0; }
  void Click(const char* name) {
    // Invokes the button's event directly, with no pointer involved, so it also works while the
    // menu is hidden, as the click on Close needs.
    menu->transform().Find(name)->object().GetComponent<engine::ui::Button>()->onClick.Invoke();
  }

  SceneObject* menu = nullptr;
  engine::ui::Text* label = nullptr;
  ExampleSceneUI* example = nullptr;
};

TEST_F(ExampleSceneTest, MenuButtonsStartTheirPlacementAndToggleTheMenu) {
  Click("Crown");
  ASSERT_NE(Ghost(), nullptr);
  EXPECT_EQ(manager->realObject->name(), "crown");
  EXPECT_FALSE(menu->activeSelf());
  SceneObject* first = Ghost();
  // Moves the first ghost off the centre, so that x = 0 further down shows a fresh start and not
  // the old place.
  Tap(Pixel({4, 0, 4}));
  example->OnOffPanel();
  EXPECT_TRUE(menu->activeSelf());
  Click("Crown");  // a new ghost, back at the centre
  EXPECT_NE(Ghost(), first);
  EXPECT_NEAR(Ghost()->transform().position().x, 0.0f, 1e-3f);
  EXPECT_FALSE(menu->activeSelf());
  // Any other button only toggles the menu.
  SceneObject* ghost = Ghost();
  // The menu was hidden by the click on Crown, so this toggle shows it, while the ghost and the
  // chosen item stay as they were.
  Click("Close");
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_EQ(Ghost(), ghost);
  EXPECT_EQ(manager->realObject->name(), "crown");
}

TEST_F(ExampleSceneTest, MoneyLabelFollowsTheCounterEveryFrame) {
  Frames(1);
  EXPECT_EQ(label->text, "0");
  actors::GameManager::money = 123000;
  // The label is refreshed by a frame, not by the assignment, so each new value needs a tick
  // before it is read.
  Frames(1);
  EXPECT_EQ(label->text, "123000");
  actors::GameManager::money = -1000;
  Frames(1);
  EXPECT_EQ(label->text, "-1000");
}

TEST_F(ExampleSceneTest, TiltButtonsChangeOnlyThePitchOfTheMainCamera) {
  // Starts at pitch 30 and yaw 40; the yaw has to survive both buttons.
  camera->transform().SetEulerAngles({30, 40, 0});
  SceneObject* buttons = rt.CreateObject("Tilt");
  auto* b45 = rt.CreateObject("45", buttons)->AddComponent<engine::ui::Button>();
  auto* b90 = rt.CreateObject("90", buttons)->AddComponent<engine::ui::Button>();
  auto* demo = buttons->AddComponent<DemoScene>();
  demo->btn45 = b45;
  demo->btn90 = b90;
  demo->OnCreate();
  b90->onClick.Invoke();
  const Vector3 down = camera->transform().forward();
  EXPECT_NEAR(down.y, -1.0f, 1e-4f);
  // Looking straight down, Euler angles no longer separate yaw from roll, so the yaw is read from
  // the up vector. It lies flat as (sin 40, 0, cos 40), and x / z gives tan 40, about 0.839.
  EXPECT_NEAR(camera->transform().up().x / camera->transform().up().z, std::tan(40.0f * 0.0174532924f), 1e-3f);
  b45->onClick.Invoke();
  const Vector3 e = camera->transform().localEulerAngles();
  // Coming back from straight down gives 45 exactly, not 45 added to the earlier pitch, with the
  // yaw still 40.
  EXPECT_NEAR(e.x, 45.0f, 1e-3f);
  EXPECT_NEAR(e.y, 40.0f, 1e-3f);
  EXPECT_NEAR(camera->transform().forward().y, -std::sin(45.0f * 0.0174532924f), 1e-4f);
}

}  // namespace
}  // namespace construction_test
