// The enemy walks round a wall to the player over the navigation mesh, turns to them and
// attacks, and freezes while time is stopped; the player's keys stop and continue time and
// switch the grey picture.
#include <cmath>

#include "actors/Enemy.h"
#include "actors/Player.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavService.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Effects.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "time/TimeBody.h"
#include "time/TimeFixture.h"
#include "time/TimeManager.h"

namespace time_test {
namespace {

using timecontrol::TimeManager;

// Sets up the time manager before any figure exists, on an object with the tag the figures search
// for. The pointers refer to objects made through rt; player stays null until Hall runs, and
// enemy, agent and anim until MakeEnemy does.
class FiguresTest : public TimeFixture {
 protected:
  FiguresTest() {
    SceneObject* o = rt.CreateObject("Time");
    o->SetTag("TimeManager");
    manager = o->AddComponent<TimeManager>();
  }
  // Adds one box to the navigation mesh's input. It has to come before Build, which Hall calls
  // after its two boxes.
  void Source(Vector3 centre, Vector3 size) {
    SceneObject* o = rt.CreateObject("Ground");
    o->transform().SetPosition(centre);
    o->AddComponent<engine::nav::NavMeshSource>()->size = size;
  }
  // A 20 x 20 floor with a wall across the middle from x = -6 to 6; the player beyond it.
  void Hall(Vector3 playerAt) {
    // A centre at y = -0.5 with height 1 puts the floor's top at y = 0, where the figures stand.
    // The wall then fills y 0 to 2 and z -0.5 to 0.5.
    Source({0, -0.5f, 0}, {20, 1, 20});
    Source({0, 1, 0}, {12, 2, 1});
    ASSERT_TRUE(rt.Service<engine::nav::NavService>()->Build());
    player = rt.CreateObject("Hero");
    player->SetTag("Player");
    player->transform().SetPosition(playerAt);
  }
  // The Enemy component goes on last, when the agent, the animator and the child renderer with its
  // material are already in place.
  actors::Enemy* MakeEnemy(Vector3 at) {
    enemy = rt.CreateObject("Brute");
    enemy->transform().SetPosition(at);
    agent = enemy->AddComponent<engine::nav::NavAgent>();
    agent->speed = 4.0f;
    agent->stoppingDistance = 1.5f;
    anim = enemy->AddComponent<engine::anim::Animator>();
    anim->controller = "anim/EnemyFigure.json";
    auto* look = rt.CreateObject("Body", enemy)->AddComponent<engine::render::MeshRenderer>();
    look->SetSharedMaterial(std::make_shared<engine::render::Material>());
    return enemy->AddComponent<actors::Enemy>();
  }
  TimeManager* manager = nullptr;
  SceneObject* player = nullptr;
  SceneObject* enemy = nullptr;
  engine::nav::NavAgent* agent = nullptr;
  engine::anim::Animator* anim = nullptr;
};

// Distance over the ground, with height left out.
float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(FiguresTest, TheEnemyWalksRoundTheWallToThePlayerFacesThemAndAttacks) {
  Hall({0, 0, 5});
  MakeEnemy({0, 0, -5});
  float widest = 0.0f;
  bool attacked = false;
  // The 720 frames are only a ceiling, as the loop ends at the first attack. The way round a wall
  // end is about 7.5 + 1 + 7.5 = 16 units, less the stopping distance of 1.5: under four seconds
  // at speed 4.
  for (int i = 0; i < 60 * 12 && !attacked; ++i) {
    Frames(1);
    widest = std::max(widest, std::fabs(enemy->transform().position().x));
    attacked = anim->currentStateName() == "Attack";
  }
  ASSERT_TRUE(attacked);
  // The wall ends at x = -6 and 6, so a straight walk through it would leave widest near 0.
  EXPECT_GT(widest, 6.0f) << "it went round the wall, not through it";
  EXPECT_LE(Flat(enemy->transform().position(), player->transform().position()), 1.5f + 0.3f);
  // Time for the turn to settle before facing is measured; a dot product above 0.99 means within
  // about 8 degrees.
  Frames(30);
  const Vector3 facing = enemy->transform().forward();
  const Vector3 to = (player->transform().position() - enemy->transform().position()).Normalized();
  EXPECT_GT(Vector3::Dot(facing, to), 0.99f);
}

TEST_F(FiguresTest, WhileTimeIsStoppedTheEnemyStandsAndItsAnimationHolds) {
  // Both figures stand on the same side of the wall, 8 units apart, so the enemy is still walking
  // after 30 frames.
  Hall({0, 0, 8});
  MakeEnemy({-8, 0, 8});
  Frames(30);
  ASSERT_GT(agent->velocity().Magnitude(), 0.5f);
  manager->StopTime();
  // The stop gets two frames to take hold before the resting place is recorded.
  Frames(2);
  const Vector3 at = enemy->transform().position();
  // Moving the player from 8 to 16 units away gives the enemy a reason to move, so standing still
  // shows that it is held.
  player->transform().SetPosition({8, 0, 8});
  Frames(60);
  EXPECT_LT(Vector3::Distance(enemy->transform().position(), at), 1e-3f);
  EXPECT_EQ(anim->speed, 0.0f);
  manager->ContinueTime();
  Frames(60);
  EXPECT_GT(Vector3::Distance(enemy->transform().position(), at), 1.0f);
  EXPECT_EQ(anim->speed, 1.0f);
}

TEST_F(FiguresTest, TheEnemyTurnsFullyInOneLongFrameAndTiltsUpToAPlayerAboveIt) {
  Hall({3, 4, 0});
  MakeEnemy({2, 0, 0});
  // The player is only about 4.1 units away, well inside this distance, so the enemy has no need
  // to walk and the test sees the turn alone.
  agent->stoppingDistance = 10.0f;
  Frames(1);  // the agent finds its path
  rt.Tick(0.1f);
  const Vector3 to = (player->transform().position() - enemy->transform().position()).Normalized();
  // The direction is (1, 4, 0) / 4.12, about (0.24, 0.97, 0). The single 0.1 s tick must reach it
  // to within about one degree, and the y part shows the upward tilt.
  EXPECT_GT(Vector3::Dot(enemy->transform().forward(), to), 0.9999f);
  EXPECT_GT(enemy->transform().forward().y, 0.5f);
}

TEST_F(FiguresTest, QStopsTimeAndGreysEContinuesOnlyWhenStoppedBothInOneFrameEndInColour) {
  SceneObject* view = rt.CreateObject("View");
  auto* grey = view->AddComponent<engine::render::GreyscaleEffect>();
  // Starts off, so that a later enabled state can only come from the keys.
  grey->SetEnabled(false);
  SceneObject* hero = rt.CreateObject("Hero");
  auto* keys = hero->AddComponent<actors::Player>();
  keys->Grayscale = grey;
  SceneObject* box = Body({0, 10, 0}, false, "Box");
  box->AddComponent<timecontrol::TimeBody>();
  auto* body = box->GetComponent<engine::physics::RigidBody>();
  Frames(1);
  body->SetVelocity({3, 0, 0});

  // Presses all the given keys in one frame and releases them in the next, so that the same key
  // counts as a new press next time.
  auto press = [&](std::initializer_list<Key> ks) {
    for (Key k : ks) Queue(InputEvent::KeyDown(k));
    Frames(1);
    for (Key k : ks) Queue(InputEvent::KeyUp(k));
    Frames(1);
  };
  press({Key::E});
  EXPECT_FALSE(manager->TimeIsStopped);
  EXPECT_NEAR(body->velocity().x, 3.0f, 1e-4f) << "E while time runs releases nothing";
  EXPECT_FALSE(grey->enabled());

  press({Key::Q});
  EXPECT_TRUE(manager->TimeIsStopped);
  EXPECT_TRUE(grey->enabled());
  EXPECT_TRUE(body->isKinematic);
  // A second Q must leave time stopped: the key is no toggle.
  press({Key::Q});
  EXPECT_TRUE(manager->TimeIsStopped);
  EXPECT_TRUE(grey->enabled());
  press({Key::E});
  EXPECT_FALSE(manager->TimeIsStopped);
  EXPECT_FALSE(grey->enabled());
  // The box gets back the speed it had before the stop.
  EXPECT_NEAR(body->velocity().x, 3.0f, 1e-4f);

  // E does nothing while time runs, so ending in colour means the stop was handled before the
  // continue.
  press({Key::Q, Key::E});
  EXPECT_FALSE(manager->TimeIsStopped);
  EXPECT_FALSE(grey->enabled());

  // The same switch through the methods themselves, without key events.
  keys->StopTimeKey();
  EXPECT_TRUE(manager->TimeIsStopped);
  EXPECT_TRUE(grey->enabled());
  keys->ContinueTimeKey();
  EXPECT_FALSE(grey->enabled());
}

TEST_F(FiguresTest, FiguresWithoutWhatTheyNeedSayWhichObjectLacksIt) {
  // Removes the fixture's manager, and the frame after it lets the removal take effect before the
  // figures look for one.
  rt.Destroy(&manager->object());
  Frames(1);
  rt.CreateObject("Lonely")->AddComponent<actors::Enemy>();
  // This hero has no "Player" tag, so the enemy finds nobody to chase, and its Grayscale is left
  // unset to bring out the last warning.
  rt.CreateObject("Hero")->AddComponent<actors::Player>();
  Frames(2);
  for (const char* text : {"Enemy on Lonely has no NavAgent; it cannot walk",
                           "Enemy on Lonely finds no object tagged \"Player\" to chase",
                           "Enemy on Lonely finds no TimeManager on an object tagged \"TimeManager\"; stop time leaves it moving",
                           "Player on Hero finds no TimeManager on an object tagged \"TimeManager\"; Q and E do nothing",
                           "Player on Hero has no Grayscale effect to switch"})
    EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning, text)) << text;
}

}  // namespace
}  // namespace time_test
