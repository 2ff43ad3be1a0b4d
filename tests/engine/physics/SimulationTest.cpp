// The world as a whole: manual stepping, changing fixed steps, repeatability, installation.
#include <algorithm>
#include <cstring>

#include "PhysicsFixture.h"
#include "common/TestRuntime.h"

namespace physics_test {
namespace {

// The fixture supplies the runtime `rt` and `world`; RunScene and the test without a world build a
// Runtime of their own instead.
class SimulationTest : public PhysicsFixture {};

TEST_F(SimulationTest, ManualSteppingWithAutomaticSimulationOff) {
  world->SetAutoSimulation(false);
  SceneObject* ball = Ball({0, 10, 0});
  for (int i = 0; i < 10; ++i) rt.Tick(0.02f);
  EXPECT_EQ(world->stepCount(), 0u) << "nothing moves by itself";
  EXPECT_NEAR(ball->transform().position().y, 10.0f, 1e-6f);
  // The way a manual stepper does it: 0.05 s frames at 0.02 s steps, carrying the rest.
  float timer = 0;
  for (int frame = 0; frame < 2; ++frame) {
    timer += 0.05f;
    // Frame 0 takes two steps from 0.05 and keeps 0.01; frame 1 starts from 0.06 and takes three,
    // which makes 5 in all. Dropping the remainder would give only 4.
    while (timer >= rt.time().fixedDeltaTime()) {
      timer -= rt.time().fixedDeltaTime();
      world->Simulate(rt.time().fixedDeltaTime());
    }
    EXPECT_EQ(world->stepCount(), frame == 0 ? 2u : 5u);
  }
  EXPECT_NEAR(timer, 0.0f, 1e-5f);
  EXPECT_LT(ball->transform().position().y, 10.0f);
  world->Simulate(-1);
  EXPECT_EQ(Warnings("Simulate refused"), 1);
}

TEST_F(SimulationTest, FixedStepReadAfreshEveryStep) {
  SceneObject* ball = Ball({0, 100, 0});
  auto* rb = ball->GetComponent<RigidBody>();
  rb->useGravity = false;
  rt.time().SetFixedDeltaTime(0.01f);
  rb->AddForce({100, 0, 0});
  rt.Tick(0.01f);
  // Speed gained is force times step over mass: 100 * 0.01 = 1 for a body of mass 1.
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
  rt.time().SetFixedDeltaTime(0.0025f);
  rb->AddForce({100, 0, 0});
  rt.Tick(0.0025f);
  // The second push adds 100 * 0.0025 = 0.25. A step length kept from before would give 2, and a
  // first force not cleared after its step would give 1.5.
  EXPECT_NEAR(rb->velocity().x, 1.25f, 1e-4f);
}

TEST_F(SimulationTest, ShorteningTheFixedStepDoesNotKickARestingStack) {
  // Slow motion cuts the step from 0.02 to 0.0025 s while a stack is still awake.
  Ground();
  std::vector<SceneObject*> stack;
  for (int i = 0; i < 6; ++i) stack.push_back(Box({0, 0.5f + static_cast<float>(i), 0}, {1, 1, 1}, true));
  Steps(1);
  // Boxes laid in contact may start asleep, and a sleeping stack would hold still whatever the
  // solver did, so each is woken first.
  for (SceneObject* b : stack) b->GetComponent<RigidBody>()->WakeUp();
  Steps(10);  // settled under the solver, not yet asleep
  std::vector<Vector3> rest;
  for (SceneObject* b : stack) {
    ASSERT_FALSE(b->GetComponent<RigidBody>()->IsSleeping());
    rest.push_back(b->transform().position());
  }
  // Holds the largest drift seen after any tick, so a jolt that later settles back still counts.
  float worst = 0;
  auto measure = [&] {
    for (std::size_t i = 0; i < stack.size(); ++i)
      worst = std::max(worst, Vector3::Distance(stack[i]->transform().position(), rest[i]));
  };
  rt.time().SetFixedDeltaTime(0.0025f);
  for (int i = 0; i < 80; ++i) {
    rt.Tick(0.0025f);
    measure();
  }
  rt.time().SetFixedDeltaTime(0.02f);
  for (int i = 0; i < 20; ++i) {
    rt.Tick(0.02f);
    measure();
  }
  EXPECT_LT(worst, 0.01f);
}

// Steps a small scene of falling, colliding boxes and returns every pose, bit for bit.
std::vector<float> RunScene() {
  // A new runtime for each call keeps one run's bodies and contacts out of the next.
  engine::Runtime rt(test_support::CapturedLog());
  RegisterPhysicsTypes(rt.types());
  InstallPhysics(rt);
  SceneObject* ground = rt.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {50, 1, 50};
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < 20; ++i) {
    SceneObject* o = rt.CreateObject("Box");
    // Small sideways offsets and growing tilts make the boxes tumble over one another: box 4
    // starts at (0.3, 5.4, 0), turned 20 degrees.
    o->transform().SetPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
    o->transform().SetEulerAngles({5.0f * static_cast<float>(i), 0, 0});
    o->AddComponent<BoxCollider>();
    o->AddComponent<RigidBody>();
    boxes.push_back(o);
  }
  for (int f = 0; f < 200; ++f) {
    // The blast comes before the tick, so the step of frame 50 already carries it; both runs must
    // apply it at the same frame.
    if (f == 50) boxes[3]->GetComponent<RigidBody>()->AddExplosionForce(500, {0, 2, 0}, 10, 1);
    rt.Tick(0.02f);
  }
  std::vector<float> out;
  for (SceneObject* o : boxes) {
    common::Vector3 p = o->transform().position();
    common::Quaternion q = o->transform().rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return out;
}

TEST_F(SimulationTest, SameInputsGiveBitIdenticalPoses) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats, as 0 and -0 differ here. The size check
  // above must come first, or memcmp could read past the shorter array.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST_F(SimulationTest, ComponentsWithoutAWorldWarnAndDoNothing) {
  // Types are registered but InstallPhysics is not called, so the body can be created yet finds no
  // world.
  engine::Runtime bare(test_support::CapturedLog());
  RegisterPhysicsTypes(bare.types());
  SceneObject* o = bare.CreateObject("Lonely");
  auto* rb = o->AddComponent<RigidBody>();
  o->AddComponent<SphereCollider>();
  rb->AddForce({1, 0, 0});
  bare.Tick(0.02f);
  EXPECT_EQ(rb->velocity(), Vector3());
  EXPECT_TRUE(bare.log().Contains(common::LogLevel::Warning, "RigidBody on 'Lonely' has no physics world to join"));
}

TEST_F(SimulationTest, SceneFileFieldsReachTheComponents) {
  const engine::TypeInfo* t = rt.types().Find("BoxCollider");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("size"), nullptr);
  EXPECT_NE(t->FindField("isTrigger"), nullptr);
  EXPECT_NE(t->FindField("center"), nullptr);
  const engine::TypeInfo* rb = rt.types().Find("RigidBody");
  ASSERT_NE(rb, nullptr);
  for (const char* f : {"mass", "useGravity", "isKinematic", "drag", "angularDrag"}) EXPECT_NE(rb->FindField(f), nullptr) << f;
  for (const char* n : {"SphereCollider", "CapsuleCollider", "MeshCollider", "FixedJoint", "CharacterMover"})
    EXPECT_NE(rt.types().Find(n), nullptr) << n;
}

// The world reserves room for fewer contact pairs than a big scene makes; the ones past the
// reserve come from the heap and behave the same: every box lands, is reported and rests.
TEST_F(SimulationTest, MoreContactsThanTheReservedPoolAllLandAndAreReported) {
  SceneObject* ground = Ground();
  auto* heard = ground->AddComponent<Recorder>();
  constexpr int kSide = 40;  // 1,600 boxes, each touching the ground alone
  std::vector<SceneObject*> boxes;
  for (int i = 0; i < kSide; ++i)
    for (int k = 0; k < kSide; ++k)
      boxes.push_back(Box({static_cast<float>(i) - 20.0f, 0.3f, static_cast<float>(k) - 20.0f}, {0.5f, 0.5f, 0.5f}, true));
  // Boxes are half a unit wide and one apart, so they stay clear of each other; each starts 0.05
  // above the ground and ends with its centre at 0.25.
  Steps(40);
  EXPECT_EQ(heard->contacts.size(), boxes.size());
  for (SceneObject* b : boxes) ASSERT_NEAR(b->transform().position().y, 0.25f, 0.02f) << b->name();
}

}  // namespace
}  // namespace physics_test
