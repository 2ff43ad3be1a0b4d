// The shipped Patrol scene played by the game's own host, headless: the navigation mesh is
// built from its walls and shelves when it loads, the visitors walk their rounds with their
// walk and idle animations, the chaser follows the player and attacks in its flashing colour,
// and the on-screen Freeze and Help buttons hold the chaser and slide the help panel in.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/DemoComponents.h"
#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Layout.h"

namespace app_test {
namespace {

using common::Vector2;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;

constexpr float kFrame = 1.0f / 60.0f;

class PatrolSceneTest : public game_host_test::GameHostTest {
 protected:
  void Load() {
    ASSERT_TRUE(rt.scenes().LoadNow("Patrol"));
    // Nothing here looks at the picture; not drawing keeps the long runs cheap.
    if (auto* camera = engine::render::Camera::main(rt)) camera->SetEnabled(false);
    player = rt.FindWithTag("Player");
    chaser = rt.Find("Chaser");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(chaser, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kFrame);
  }
  // A tap of a finger at `at` (screen pixels, origin bottom left) in frame `frame`.
  void Tap(int64_t frame, Vector2 at) {
    script.events.push_back({frame, -1, false, InputEvent::TouchDown(0, at)});
    script.events.push_back({frame + 2, -1, false, InputEvent::TouchUp(0, at)});
  }
  SceneObject* Body(SceneObject* figure) { return &figure->transform().Find("Body")->object(); }
  common::Colour Colour(SceneObject* figure) {
    return Body(figure)->GetComponent<engine::render::MeshRenderer>()->sharedMaterial()->colour();
  }
  float FlatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

  engine::input::ReplayScript script;
  SceneObject* player = nullptr;
  SceneObject* chaser = nullptr;
};

TEST_F(PatrolSceneTest, VisitorsWalkTheirRoundsAndTheChaserReachesThePlayerAndAttacks) {
  Load();
  auto* nav = rt.Service<engine::nav::NavService>();
  ASSERT_NE(nav, nullptr);
  EXPECT_TRUE(nav->hasMesh());

  struct Watch {
    SceneObject* route = nullptr;
    std::set<std::string> reached;
    std::set<std::string> states;
  };
  std::map<std::string, Watch> visitors = {
      {"Visitor 1", {rt.Find("Route A"), {}, {}}},
      {"Visitor 2", {rt.Find("Route A"), {}, {}}},
      {"Visitor 3", {rt.Find("Route B"), {}, {}}}};
  bool attacked = false;
  float nearest = 1e9f;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    rt.Tick(kFrame);
    for (auto& [name, w] : visitors) {
      SceneObject* v = rt.Find(name);
      ASSERT_NE(v, nullptr);
      w.states.insert(v->GetComponent<engine::anim::Animator>()->currentStateName());
      for (engine::Transform* p : w.route->transform().children())
        if (FlatDistance(v->transform().position(), p->position()) < 0.45f) w.reached.insert(p->object().name());
    }
    const float d = FlatDistance(chaser->transform().position(), player->transform().position());
    nearest = std::min(nearest, d);
    if (chaser->GetComponent<engine::anim::Animator>()->currentStateName() == "Attack") {
      attacked = true;
      EXPECT_LE(d, 1.8f + 0.2f);
    }
  }
  for (const auto& [name, w] : visitors) {
    EXPECT_GE(w.reached.size(), 2u) << name << " did not walk its round; it is at "
                                    << rt.Find(name)->transform().position().x << ", " << rt.Find(name)->transform().position().z
                                    << " having reached " << w.reached.size();
    EXPECT_EQ(w.states, (std::set<std::string>{"Idle", "Walk"})) << name;
  }
  EXPECT_TRUE(attacked);
  EXPECT_GT(nearest, 1.2f);  // it stops at its stopping distance instead of walking into the player
  // The attack flashes the chaser red to amber; walking it is blue.
  const common::Colour c = Colour(chaser);
  EXPECT_GT(c.r, 0.8f);
  EXPECT_LT(c.b, 0.3f);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0) << rt.log().Entries().back().text;
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(PatrolSceneTest, FreezeButtonHoldsTheChaserAndItsPoseUntilFReleasesIt) {
  Load();
  const Vector2 freeze{1280.0f - 40.0f - 110.0f, 180.0f + 50.0f};
  Tap(120, freeze);
  // On the desktop the F key does the same.
  script.events.push_back({300, -1, false, InputEvent::KeyDown(engine::input::Key::F)});
  script.events.push_back({302, -1, false, InputEvent::KeyUp(engine::input::Key::F)});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  Frames(125);
  auto* chase = chaser->GetComponent<app::Chaser>();
  ASSERT_TRUE(chase->frozen);
  const Vector3 at = chaser->transform().position();
  const Vector3 pose = Body(chaser)->transform().localPosition();
  Frames(150);
  EXPECT_LT(Vector3::Distance(chaser->transform().position(), at), 1e-3f);
  EXPECT_EQ(Body(chaser)->transform().localPosition(), pose);
  EXPECT_FLOAT_EQ(chaser->GetComponent<engine::anim::Animator>()->speed, 0.0f);
  Frames(60);
  EXPECT_FALSE(chase->frozen);
  EXPECT_GT(Vector3::Distance(chaser->transform().position(), at), 0.5f);
}

TEST_F(PatrolSceneTest, HelpButtonSlidesThePanelInAndOut) {
  Load();
  SceneObject* panel = rt.Find("Help panel");
  ASSERT_NE(panel, nullptr);
  auto* group = panel->GetComponent<engine::ui::CanvasGroup>();
  auto* layout = panel->GetComponent<engine::ui::RectLayout>();
  const Vector2 help{1280.0f - 40.0f - 80.0f, 720.0f - 40.0f - 40.0f};
  Tap(30, help);
  Tap(90, help);
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  Frames(25);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(layout->position.x, -40.0f + 360.0f);  // waiting off the right edge
  Frames(55);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(layout->position.x, -40.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(layout->position.x, -40.0f + 360.0f);
}

TEST_F(PatrolSceneTest, ItsMenuButtonOpensTheInGameMenuWhichLeadsBackToTheMainMenu) {
  Load();
  Tap(10, {30.0f + 80.0f, 720.0f - 30.0f - 35.0f});
  // The in-game menu's "Main menu" button: centre of a 720 x 460 panel, 30 above its bottom.
  Tap(30, {640.0f + 85.0f, 360.0f - 230.0f + 30.0f + 32.0f});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  Frames(20);
  EXPECT_EQ(rt.scenes().activeSceneName(), "Patrol");
  EXPECT_TRUE(rt.Find("In-game menu/Menu panel")->GetComponent<engine::ui::Canvas>()->enabled());
  Frames(20);
  EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
}

TEST_F(PatrolSceneTest, ReachedFromTheMainMenuByItsPlayButton) {
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  rt.Tick(kFrame);
  SceneObject* button = rt.Find("Canvas/Scenes/Patrol");
  ASSERT_NE(button, nullptr);
  const engine::ui::ScreenRect r = button->GetComponent<engine::ui::RectLayout>()->screenRect();
  Tap(10, {r.centre().x, 720.0f - r.centre().y});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  Frames(20);
  EXPECT_EQ(rt.scenes().activeSceneName(), "Patrol");
  EXPECT_NE(rt.Find("Chaser"), nullptr);
}

TEST_F(PatrolSceneTest, ABallThrownAtAWalkingFigureBouncesOffIt) {
  Load();
  chaser->GetComponent<app::Chaser>()->frozen = true;  // a still target
  Frames(2);
  const Vector3 figure = chaser->transform().position();
  SceneObject* ball = rt.CreateObject("Ball");
  ball->transform().SetPosition(figure + Vector3{0, 1, -3});
  ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.2f;
  auto* body = ball->AddComponent<engine::physics::RigidBody>();
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 8});
  Frames(45);
  EXPECT_LT(ball->transform().position().z, figure.z) << "the ball went through the figure";
  EXPECT_LT(body->velocity().z, 0.0f);
  EXPECT_LT(Vector3::Distance(chaser->transform().position(), figure), 1e-3f);  // the figure is not knocked aside
}

}  // namespace
}  // namespace app_test
