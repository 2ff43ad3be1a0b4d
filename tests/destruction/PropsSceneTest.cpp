// The shipped Props scene played by the game's own host from its replay file: three balls at
// the crate (it breaks at the third, not before), one at a vase (it shatters), a click on the
// statue (it breaks), a click on the tower's switch (the tower falls) and a ball at the hanging
// chain (it comes down). Then the kill zone, the gravity buttons' keys and the hand-stepped
// corner scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "destruction/PropSwaps.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"

namespace destruction_test {
namespace {

using common::Vector3;
using engine::SceneObject;

constexpr float kFrame = 1.0f / 60.0f;

class PropsSceneTest : public game_host_test::GameHostTest {
 protected:
  PropsSceneTest() {
    // Nothing here looks at the picture (the scenario test does): the null renderer keeps the
    // cameras, their rays and the screen size, and draws nothing.
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  }
  void Load(const char* scene) { ASSERT_TRUE(rt.scenes().LoadNow(scene)); }
  // Runs until the frame numbered `frame` of the replay has run (frames count from 0).
  void RunTo(int frame) {
    for (; ran_ <= frame; ++ran_) rt.Tick(kFrame);
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype() && o->activeInHierarchy()) ++n;
    return n;
  }
  void NoErrors() {
    for (const auto& e : rt.log().Entries()) EXPECT_NE(e.level, common::LogLevel::Error) << e.text;
  }

  int ran_ = 0;
};

TEST_F(PropsSceneTest, TheReplayBreaksCrateVaseStatueTowerAndChain) {
  Load("Props");
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(PROPS_REPLAY));
  SceneObject* root = rt.Find("PropCrate");
  ASSERT_NE(root, nullptr);
  SceneObject* intact = &root->transform().Find("PropCrate intact")->object();
  SceneObject* broken = &root->transform().Find("PropCrate broken")->object();  // hidden: not found by name
  auto* crate = intact->GetComponent<destruction::DestroyGameO>();
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(crate->Health, 3);
  engine::Handle<SceneObject> vase = rt.Find("Vase 0"), statue = rt.Find("PropStatue");
  SceneObject* topBlock = rt.Find("Tower/Tower block 5");
  SceneObject* topLink = rt.Find("Chain crate 0");
  ASSERT_TRUE(vase && statue && topBlock && topLink);
  const float towerTop = topBlock->transform().position().y;
  const float chainTop = topLink->transform().position().y;

  // Throws at frames 10, 70 and 130.
  RunTo(60);
  EXPECT_EQ(crate->Health, 2);
  RunTo(125);
  EXPECT_EQ(crate->Health, 1);
  EXPECT_TRUE(intact->activeSelf()) << "not before the third hit";
  EXPECT_FALSE(broken->activeSelf());
  RunTo(185);
  EXPECT_FALSE(intact->activeSelf());
  EXPECT_TRUE(broken->activeSelf());

  // A ball at frame 210 after a turn to the first vase.
  EXPECT_TRUE(vase);
  RunTo(255);
  EXPECT_FALSE(vase);
  EXPECT_EQ(Count("VaseBroken"), 1);
  EXPECT_EQ(Count("Vase 1") + Count("Vase 2"), 2) << "only the vase struck";

  // A click on the statue at frame 281.
  EXPECT_TRUE(statue);
  RunTo(300);
  EXPECT_FALSE(statue);
  EXPECT_EQ(Count("PropStatueBroken"), 1);

  // A click on the switch at frame 341.
  RunTo(339);
  EXPECT_NEAR(topBlock->transform().position().y, towerTop, 1e-3f) << "frozen until the switch";
  RunTo(400);
  EXPECT_LT(topBlock->transform().position().y, towerTop - 1.0f);

  // A ball at the chain at frame 400.
  EXPECT_NEAR(topLink->transform().position().y, chainTop, 0.02f) << "held by its joints until then";
  RunTo(470);
  EXPECT_LT(topLink->transform().position().y, chainTop - 1.0f);
  NoErrors();
}

TEST_F(PropsSceneTest, TheKillZoneSendsThePlayerBackAndTheGravityKeysSetThePull) {
  Load("Props");
  SceneObject* player = rt.FindWithTag("player");
  ASSERT_NE(player, nullptr);
  const Vector3 start = player->transform().position();
  // Walk off the edge of the level: the stick held back for four seconds.
  auto* input = rt.Service<engine::input::Input>();
  using engine::input::InputEvent;
  input->Queue(InputEvent::PointerMove({218, 200}, {}));
  RunTo(2);
  input->Queue(InputEvent::ButtonDown(0));
  RunTo(4);
  input->Queue(InputEvent::PointerMove({218, 120}, {0, -80}));
  RunTo(240);
  input->Queue(InputEvent::ButtonUp(0));
  float lowest = player->transform().position().y;
  bool wentBack = false;
  for (int i = 0; i < 300 && !wentBack; ++i) {
    rt.Tick(kFrame);
    lowest = std::min(lowest, player->transform().position().y);
    wentBack = lowest < -18.0f && Vector3::Distance(player->transform().position(), start) < 1.0f;
  }
  EXPECT_TRUE(wentBack);

  auto* world = rt.Service<engine::physics::PhysicsWorld>();
  using engine::input::Key;
  input->Queue(InputEvent::KeyDown(Key::G));
  rt.Tick(kFrame);
  EXPECT_EQ(world->gravity(), (Vector3{0, 1, 0}));
  input->Queue(InputEvent::KeyUp(Key::G));
  input->Queue(InputEvent::KeyDown(Key::H));
  rt.Tick(kFrame);
  EXPECT_EQ(world->gravity(), (Vector3{0, -15, 0}));
  NoErrors();
}

TEST_F(PropsSceneTest, TheCornerSceneStepsByHandAndLeavingItStepsAutomaticallyAgain) {
  Load("PropsManual");
  auto* world = rt.Service<engine::physics::PhysicsWorld>();
  EXPECT_FALSE(world->autoSimulation());
  const uint64_t before = world->stepCount();
  RunTo(59);
  EXPECT_EQ(world->stepCount() - before, 50u) << "one second of 0.02 s steps, by BasicSimulation";
  Load("Props");
  EXPECT_TRUE(world->autoSimulation());
  NoErrors();
}

}  // namespace
}  // namespace destruction_test
