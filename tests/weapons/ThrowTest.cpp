#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Material.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/GameFixture.h"
#include "weapons/MyScript.h"
#include "weapons/ThrowObject.h"
#include "camera/FirstPersonWalker.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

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

  // Spent: a tagged body it strikes afterwards is not released (collision alone cannot free a
  // frozen body). The brick stands in the ball's way along z, clear of the others.
  SceneObject* later = Frozen({0, 0.55f, 2.0f}, "Destructible");
  ball->GetComponent<RigidBody>()->SetVelocity({0, 0, 6.0f});
  Frames(30);
  EXPECT_LT(ball->transform().position().z, 1.3f) << "the ball struck the brick and stopped short of it";
  EXPECT_TRUE(later->GetComponent<RigidBody>()->isKinematic);
  EXPECT_EQ(later->transform().position(), (Vector3{0, 0.55f, 2.0f}));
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

// A finger on the on-screen stick walks the player: the walker gets the stick's direction as it
// is, and without a stick the walker's own value stands.
TEST_F(GameFixture, MyScriptHandsTheJoystickDirectionToTheWalkerUnchanged) {
  rt.AddService(std::make_unique<engine::ui::UiService>(rt));
  rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  SceneObject* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  SceneObject* stick = rt.CreateObject("Stick", canvas);
  auto* rect = stick->AddComponent<engine::ui::RectLayout>();
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->size = {200, 200};  // base centred at (100, 100), radius 100
  auto* joystick = stick->AddComponent<engine::ui::Joystick>();
  SceneObject* player = rt.CreateObject("Player");
  auto* walker = player->AddComponent<camera::FirstPersonWalker>();
  auto* bridge = player->AddComponent<weapons::MyScript>();
  bridge->MoveJoystick = joystick;
  Frames(1);

  input->Queue(engine::input::InputEvent::TouchDown(0, {160, 180}));
  Frames(2);
  ASSERT_GT(joystick->Direction().y, 0.5f) << "the finger pushes the stick up and to the right";
  EXPECT_EQ(walker->runAxis, joystick->Direction());
  input->Queue(engine::input::InputEvent::TouchUp(0, {160, 180}));
  Frames(2);
  EXPECT_EQ(walker->runAxis, (common::Vector2{0, 0})) << "let go, the stick and the walker stop";

  bridge->MoveJoystick = nullptr;
  walker->runAxis = {0.5f, -0.25f};
  Frames(1);
  EXPECT_EQ(walker->runAxis, (common::Vector2{0.5f, -0.25f}));
}

// On a desktop the keys walk as the stick does: W forward, A and D to the sides, and the two
// together no faster than either alone.
TEST_F(GameFixture, TheWalkerWalksByTheKeysAsByTheStick) {
  Ground();
  SceneObject* player = rt.CreateObject("Player");
  player->transform().SetPosition({0, 1.0f, 0});
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  player->AddComponent<RigidBody>()->SetMass(70.0f);
  auto* walker = player->AddComponent<camera::FirstPersonWalker>();
  using engine::input::InputEvent;
  using engine::input::Key;
  struct Case {
    const char* name;
    std::vector<Key> keys;
    common::Vector2 direction;  // x right, y forward
  };
  const float d = 1.0f / std::sqrt(2.0f);
  const Case cases[] = {{"W", {Key::W}, {0, 1}},
                        {"S", {Key::S}, {0, -1}},
                        {"A", {Key::A}, {-1, 0}},
                        {"Right Arrow", {Key::RightArrow}, {1, 0}},
                        {"W and D", {Key::W, Key::D}, {d, d}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Key k : c.keys) input->Queue(InputEvent::KeyDown(k));
    Seconds(1.0);  // the key axes ease in over a third of a second
    const Vector3 v = player->GetComponent<RigidBody>()->velocity();
    // Ground friction takes a little off within each step.
    EXPECT_NEAR(v.x, c.direction.x * walker->speed, 0.1f);
    EXPECT_NEAR(v.z, c.direction.y * walker->speed, 0.1f);
    for (Key k : c.keys) input->Queue(InputEvent::KeyUp(k));
    Seconds(1.0);
  }
  walker->keys = false;
  input->Queue(InputEvent::KeyDown(Key::W));
  Seconds(1.0);
  EXPECT_NEAR(player->GetComponent<RigidBody>()->velocity().z, 0.0f, 0.05f) << "keys off: only the run axis walks";
}

}  // namespace
}  // namespace game_test
