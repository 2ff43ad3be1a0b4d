#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/GameFixture.h"
#include "weapons/MyScript.h"
#include "weapons/ThrowObject.h"
#include "camera/FirstPersonWalker.h"

namespace game_test {
namespace {

using weapons::DWGDestroyer;
using weapons::ThrowObject;
using weapons::ThrowObjectBallbig;

// The scene binding that calls a thrower's entry point every frame.
class CallEveryFrame : public engine::Component {
 public:
  std::function<void()> call;
  void OnFrame() override {
    if (call) call();
  }
};

class ThrowTest : public GameFixture {
 protected:
  SceneObject* Thrower(Vector3 at = {0, 1, 0}) {
    SceneObject* t = rt.CreateObject("Thrower");
    t->transform().SetPosition(at);
    small = t->AddComponent<ThrowObject>();
    big = t->AddComponent<ThrowObjectBallbig>();
    return t;
  }
  ThrowObject* small = nullptr;
  ThrowObjectBallbig* big = nullptr;
};

TEST_F(ThrowTest, OneBallPerPressNoneWithoutAPress) {
  Thrower();
  auto* binder = rt.CreateObject("Binder")->AddComponent<CallEveryFrame>();
  binder->call = [this] { small->FireBall(); };
  Frames(5);
  EXPECT_EQ(CountNamed("Sphere"), 0);

  Press();
  Frames(10);  // held down for ten frames
  EXPECT_EQ(CountNamed("Sphere"), 1);
  Release();
  Frames(2);
  Press();
  Frames(1);
  EXPECT_EQ(CountNamed("Sphere"), 2);
  Release();

  // A call in a frame without a press does nothing, for both throwers.
  binder->call = [this] { big->FireBallBIg(); };
  Frames(3);
  EXPECT_EQ(CountNamed("Sphere"), 2);
}

TEST_F(ThrowTest, LaunchSpeedIsForceTimesStepOverMass) {
  struct Case {
    bool bigBall;
    float step, speed, scale;
  };
  const Case cases[] = {{false, 0.02f, 26.0f, 1}, {true, 0.02f, 34.0f, 5}, {false, 0.01f, 13.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bigBall ? "big ball" : "small ball");
    rt.time().SetFixedDeltaTime(c.step);
    SceneObject* t = rt.CreateObject("Thrower");
    t->transform().SetPosition({0, 50, 0});
    t->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    auto* binder = rt.CreateObject("Binder")->AddComponent<CallEveryFrame>();
    auto* s = t->AddComponent<ThrowObject>();
    auto* b = t->AddComponent<ThrowObjectBallbig>();
    binder->call = [&] { c.bigBall ? b->FireBallBIg() : s->FireBall(); };
    Press();
    rt.Tick(c.step);  // the throw, after this frame's steps
    binder->call = nullptr;
    Release();
    SceneObject* ball = FirstNamed("Sphere");
    ASSERT_NE(ball, nullptr);
    EXPECT_NEAR(Vector3::Distance(ball->transform().position(), {1, 50, 0}), 0.0f, 1e-5f);
    EXPECT_EQ(ball->transform().localScale(), (Vector3{c.scale, c.scale, c.scale}));
    auto* body = ball->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass, 1.0f);
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(body->isKinematic);
    rt.Tick(c.step);  // exactly one physics step
    EXPECT_NEAR(body->velocity().x, c.speed, 1e-3f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-4f);
    rt.Destroy(ball);
    rt.Destroy(t);
    rt.Destroy(&binder->object());
    rt.Tick(c.step);
  }
}

TEST_F(ThrowTest, BothBallsCarryTheSameBurstAndVanishAfterThreeSeconds) {
  SceneObject* t = Thrower({0, 100, 0});
  t->transform().SetEulerAngles({-90, 0, 0});  // throw straight up, into nothing
  auto* binder = rt.CreateObject("Binder")->AddComponent<CallEveryFrame>();
  binder->call = [this] {
    small->FireBall();
    big->FireBallBIg();
  };
  Press();
  Frames(1);
  binder->call = nullptr;
  Release();
  ASSERT_EQ(CountNamed("Sphere"), 2);
  for (SceneObject* o : rt.AllObjects()) {
    if (o->name() != "Sphere") continue;
    auto* d = o->GetComponent<DWGDestroyer>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->radius, 2.0f);
    EXPECT_EQ(d->force, 50.0f);
    EXPECT_EQ(o->tag(), "Untagged");
    EXPECT_EQ(o->layer(), 0);
    EXPECT_EQ(o->GetComponent<SphereCollider>()->radius, 0.5f);
    // Drawn with the plain default material, not the error colour of a renderer without one.
    auto* look = o->GetComponent<engine::render::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->sharedMaterial(), nullptr);
    EXPECT_FALSE(look->sharedMaterial()->isFallback);
    EXPECT_EQ(look->sharedMaterial()->colour(), common::Colour::White());
  }
  Seconds(2.9);
  EXPECT_EQ(CountNamed("Sphere"), 2);
  Seconds(0.2);
  EXPECT_EQ(CountNamed("Sphere"), 0);
}

TEST_F(ThrowTest, BallThrownAtTimeScaleZeroHangsWithItsPushPending) {
  SceneObject* t = Thrower({0, 10, 0});
  (void)t;
  auto* binder = rt.CreateObject("Binder")->AddComponent<CallEveryFrame>();
  binder->call = [this] { small->FireBall(); };
  rt.time().SetTimeScale(0.0f);
  Press();
  Frames(1);
  binder->call = nullptr;
  Release();
  SceneObject* ball = FirstNamed("Sphere");
  ASSERT_NE(ball, nullptr);
  Vector3 made = ball->transform().position();
  Seconds(5.0);  // real time only
  ASSERT_EQ(FirstNamed("Sphere"), ball);
  EXPECT_EQ(ball->transform().position(), made);
  rt.time().SetTimeScale(1.0f);
  rt.Tick(0.02f);
  EXPECT_NEAR(ball->GetComponent<RigidBody>()->velocity().z, 26.0f, 1e-3f);
  Seconds(2.9, 0.02f);
  EXPECT_NE(FirstNamed("Sphere"), nullptr);
  Seconds(0.2, 0.02f);
  EXPECT_EQ(FirstNamed("Sphere"), nullptr);
}

class BurstTest : public GameFixture {
 protected:
  // A ball resting just above the ground, so its first contact is the ground, at `centre`.
  DWGDestroyer* ArmedBall(Vector3 centre) {
    SceneObject* b = rt.CreateObject("Ball");
    b->transform().SetPosition(centre);
    b->AddComponent<SphereCollider>()->radius = 0.5f;
    b->AddComponent<RigidBody>();
    return b->AddComponent<DWGDestroyer>();
  }
  SceneObject* Frozen(Vector3 at, const std::string& tag) {
    SceneObject* o = Box(at, {0.5f, 0.5f, 0.5f}, true, true, "Brick");
    o->SetTag(tag);
    return o;
  }
};

TEST_F(BurstTest, FreesAndPushesTaggedBodiesInReachOnceAtFirstContact) {
  Ground();
  DWGDestroyer* d = ArmedBall({0, 0.55f, 0});
  SceneObject* ball = &d->object();
  SceneObject* near = Frozen({1.5f, 1.0f, 0}, "Destructible");
  SceneObject* far = Frozen({0, 1.0f, 3.5f}, "Destructible");
  SceneObject* untagged = Frozen({-1.0f, 1.0f, 0}, "Untagged");
  SceneObject* lower = Frozen({0, 1.0f, -1.5f}, "destructible");  // tags are case-sensitive
  Frames(10);
  EXPECT_EQ(ball->GetComponent<DWGDestroyer>(), nullptr);
  auto* nb = near->GetComponent<RigidBody>();
  EXPECT_FALSE(nb->isKinematic);
  EXPECT_GT(nb->velocity().x, 0.0f);  // pushed away from the burst
  EXPECT_TRUE(far->GetComponent<RigidBody>()->isKinematic);
  EXPECT_TRUE(untagged->GetComponent<RigidBody>()->isKinematic);
  EXPECT_TRUE(lower->GetComponent<RigidBody>()->isKinematic);

  // Spent: a tagged body it meets afterwards is released by nothing but collision.
  SceneObject* later = Frozen({0.5f, 1.6f, 0}, "Destructible");
  Frames(5);
  EXPECT_TRUE(later->GetComponent<RigidBody>()->isKinematic);
}

TEST_F(BurstTest, ABodyOnAParentIsNeitherReleasedNorPushed) {
  Ground();
  SceneObject* parent = rt.CreateObject("Parent");
  parent->transform().SetPosition({1.0f, 1.0f, 0});
  auto* pb = parent->AddComponent<RigidBody>();
  pb->SetKinematic(true);
  SceneObject* child = rt.CreateObject("Child", parent);
  child->SetTag("Destructible");
  child->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  ArmedBall({0, 0.55f, 0});
  Frames(10);
  EXPECT_TRUE(pb->isKinematic);
  EXPECT_EQ(pb->velocity(), Vector3{});
  EXPECT_EQ(parent->transform().position(), (Vector3{1.0f, 1.0f, 0}));
}

TEST(MyScriptTest, HandsTheJoystickDirectionToTheWalkerUnchanged) {
  engine::Runtime rt({.contentDir = ContentDir(), .echoLog = false, .captureLog = true});
  SceneObject* player = rt.CreateObject("Player");
  auto* walker = player->AddComponent<camera::FirstPersonWalker>();
  auto* bridge = player->AddComponent<weapons::MyScript>();
  SceneObject* stick = rt.CreateObject("Stick");
  auto* joystick = stick->AddComponent<engine::ui::Joystick>();
  bridge->MoveJoystick = joystick;
  walker->runAxis = {0.3f, 0.3f};
  rt.Tick(1.0f / 60.0f);
  // Nobody touches the joystick: it reads zero, and the walker is told zero.
  EXPECT_EQ(walker->runAxis, (common::Vector2{0, 0}));
  bridge->MoveJoystick = nullptr;
  walker->runAxis = {0.5f, -0.25f};
  rt.Tick(1.0f / 60.0f);
  EXPECT_EQ(walker->runAxis, (common::Vector2{0.5f, -0.25f}));
}

}  // namespace
}  // namespace game_test
