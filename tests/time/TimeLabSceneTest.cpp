// The shipped TimeLab scene played by the game's own host, headless: the leaning tower falls
// and the held Rewind button runs it back to standing; the on-screen and desktop controls each
// reach only the time component they belong to; the pause zone and panel; the enemy's chase.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "time/TimeBody1.h"

namespace time_test {
namespace {

using common::Quaternion;
using common::Vector2;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;
using engine::input::Key;

// Button centres on the 1280 x 720 headless screen (pixels from the bottom left).
constexpr Vector2 kRewind{1280 - 24 - 75, 24 + 40};
constexpr Vector2 kSlow{1280 - 190 - 75, 24 + 40};
constexpr Vector2 kSpeed{1280 - 24 - 75, 208 + 40};
constexpr Vector2 kView{640, 400};

class TimeLabSceneTest : public game_host_test::GameHostTest {
 protected:
  void Load() {
    ASSERT_TRUE(rt.scenes().LoadNow("TimeLab"));
    if (auto* camera = engine::render::Camera::main(rt)) camera->SetEnabled(false);
    for (SceneObject* o : rt.AllObjects())
      if (auto* r = o->GetComponent<timecontrol::TimeBody1>()) crates.push_back(r);
    ASSERT_EQ(crates.size(), 9u);
  }
  void At(int64_t frame, const InputEvent& e) { script.events.push_back({frame, -1, false, e}); }
  void Play() { ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script)); }
  // Frames one fixed step long, so each frame records or plays back exactly one sample.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(rt.time().fixedDeltaTime());
  }
  std::string Status() { return rt.Find("Canvas/Status panel/Status")->GetComponent<engine::ui::Text>()->text; }

  engine::input::ReplayScript script;
  std::vector<timecontrol::TimeBody1*> crates;
};

TEST_F(TimeLabSceneTest, HoldingRewindRunsTheFallenTowerBackToStanding) {
  Load();
  struct Pose {
    Vector3 p;
    Quaternion q;
  };
  std::vector<Pose> standing;
  for (auto* c : crates) standing.push_back({c->transform().position(), c->transform().rotation()});

  At(150, InputEvent::TouchDown(0, kRewind));
  Play();
  Steps(150);
  float fallen = 0.0f;
  for (std::size_t i = 0; i < crates.size(); ++i)
    fallen = std::max(fallen, Vector3::Distance(crates[i]->transform().position(), standing[i].p));
  ASSERT_GT(fallen, 1.0f) << "the tower should have tumbled";

  bool reached = false;
  for (int i = 0; i < 200 && !reached; ++i) {
    Steps(1);
    reached = true;
    for (auto* c : crates) reached = reached && c->rewinding() && c->history().empty();
  }
  ASSERT_TRUE(reached) << "every history should be played back together";
  EXPECT_NE(Status().find("REWINDING"), std::string::npos);
  for (std::size_t i = 0; i < crates.size(); ++i) {
    const Vector3 p = crates[i]->transform().position();
    const Quaternion q = crates[i]->transform().rotation();
    EXPECT_LT(Vector3::Distance(p, standing[i].p), 1e-4f) << crates[i]->object().name();
    EXPECT_GT(std::fabs(Quaternion::Dot(q, standing[i].q)), 1.0f - 1e-4f) << crates[i]->object().name();
  }
  Steps(2);
  for (auto* c : crates) EXPECT_FALSE(c->rewinding()) << "handed back to the simulation";
}

TEST_F(TimeLabSceneTest, EachControlReachesOnlyItsOwnTimeComponent) {
  Load();
  // A tap on Speed toggles the scale and rewinds nothing; held Slow slows, its release
  // brings normal speed with a 0.01 s step.
  At(5, InputEvent::TouchDown(0, kSpeed));
  At(7, InputEvent::TouchUp(0, kSpeed));
  At(20, InputEvent::TouchDown(0, kSlow));
  At(40, InputEvent::TouchUp(0, kSlow));
  // A touch in the view looks around: it neither toggles the speed nor rewinds.
  At(50, InputEvent::TouchDown(0, kView));
  At(52, InputEvent::TouchUp(0, kView));
  // The mouse clicked in the view starts a rewind; letting go of Return stops it.
  At(60, InputEvent::PointerMove(kView, {0, 0}));
  At(61, InputEvent::ButtonDown(0));
  At(62, InputEvent::ButtonUp(0));
  At(64, InputEvent::KeyDown(Key::Return));
  At(66, InputEvent::KeyUp(Key::Return));
  At(70, InputEvent::KeyDown(Key::Q));
  At(71, InputEvent::KeyUp(Key::Q));
  Play();
  auto& clock = rt.time();
  rt.Tick(1.0f / 60.0f);
  for (int f = 1; f <= 75; ++f) {
    rt.Tick(1.0f / 60.0f);
    if (f == 5) {
      EXPECT_FLOAT_EQ(clock.timeScale(), 0.7f);
      EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), 0.014f);
      EXPECT_NE(Status().find("Time scale 0.70"), std::string::npos) << Status();
    }
    if (f == 30) {
      EXPECT_FLOAT_EQ(clock.timeScale(), 0.25f);
      EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), 0.0025f);
    }
    if (f == 45 || f == 55) {
      EXPECT_FLOAT_EQ(clock.timeScale(), 1.0f) << f;
      EXPECT_FLOAT_EQ(clock.fixedDeltaTime(), 0.01f) << f;
    }
    if (f <= 55) {
      ASSERT_FALSE(crates[0]->rewinding()) << f;
    }
    if (f == 63) {
      EXPECT_TRUE(crates[0]->rewinding());
    }
    if (f == 67) {
      EXPECT_FALSE(crates[0]->rewinding());
    }
  }
  EXPECT_NE(Status().find("TIME STOPPED"), std::string::npos) << Status();
  auto* grey = rt.Find("Player/View")->GetComponent<engine::render::GreyscaleEffect>();
  EXPECT_TRUE(grey->enabled());
}

TEST_F(TimeLabSceneTest, ThePauseZoneStopsTheGameForFiveSecondsAndPOpensThePanelWithoutStoppingIt) {
  Load();
  SceneObject* player = rt.FindWithTag("Player");
  SceneObject* zone = rt.Find("Pause zone");
  player->GetComponent<engine::physics::RigidBody>()->SetPosition(zone->transform().position());
  for (int f = 0; f < 30 && rt.time().timeScale() != 0.0f; ++f) rt.Tick(1.0f / 60.0f);
  ASSERT_EQ(rt.time().timeScale(), 0.0f);
  EXPECT_NE(Status().find("PAUSED"), std::string::npos);
  const double from = rt.time().realtimeSinceStartup();
  while (rt.time().timeScale() == 0.0f && rt.time().realtimeSinceStartup() < from + 6.0) rt.Tick(1.0f / 60.0f);
  EXPECT_NEAR(rt.time().realtimeSinceStartup() - from, 5.0, 0.02);

  SceneObject* panel = nullptr;  // inactive, so found among every object
  for (SceneObject* o : rt.AllObjects())
    if (o->name() == "Pause panel") panel = o;
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  At(2, InputEvent::KeyDown(Key::P));
  At(3, InputEvent::KeyUp(Key::P));
  Play();
  for (int f = 0; f < 5; ++f) rt.Tick(1.0f / 60.0f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(rt.time().timeScale(), 1.0f);
}

TEST_F(TimeLabSceneTest, TheEnemyChasesThePlayerOverTheMeshAndAttacks) {
  Load();
  SceneObject* enemy = rt.Find("Enemy");
  auto* anim = enemy->GetComponent<engine::anim::Animator>();
  bool attacked = false;
  for (int f = 0; f < 60 * 30 && !attacked; ++f) {
    rt.Tick(1.0f / 60.0f);
    attacked = anim->currentStateName() == "Attack";
  }
  ASSERT_TRUE(attacked);
  const Vector3 d = enemy->transform().position() - rt.FindWithTag("Player")->transform().position();
  EXPECT_LT(std::hypot(d.x, d.z), 1.6f + 0.4f);
}

}  // namespace
}  // namespace time_test
