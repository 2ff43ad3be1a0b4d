// Bodies: launch speeds of the force modes, kinematic switching, sleep, poses, bad input.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Checks how a rigid body answers to forces, switches and direct writes, by building a small
// scene, running a known number of fixed steps and comparing the result with a value worked out by
// hand. State flows both ways: code writes to the body or to its object's transform, Steps() lets
// the engine act on it, and the outcome is read back from either side. Where a check comes before
// the next Steps(), the effect has to be immediate. Log counts are part of the contract too, since
// refused or rescued bodies must be reported an exact number of times.
class BodyTest : public PhysicsFixture {};

// One row of the launch table. Force gives push * step / mass (1300 * 0.02 / 2 = 13), Acceleration
// leaves out the mass (100 * 0.02 = 2), Impulse leaves out the step (5 / 2 = 2.5) and
// VelocityChange leaves out both.
struct LaunchCase {
  ForceMode mode;
  float step;
  float mass;
  float push;
  float expectedSpeed;
};

TEST_F(BodyTest, LaunchSpeedOfOneStepForceAndVelocityChange) {
  const LaunchCase cases[] = {
      {ForceMode::Force, 0.02f, 1.0f, 1300.0f, 26.0f},  // the thrown ball
      {ForceMode::Force, 0.02f, 2.0f, 1300.0f, 13.0f},
      {ForceMode::Force, 0.01f, 1.0f, 1300.0f, 13.0f},
      {ForceMode::Force, 0.01f, 2.0f, 1300.0f, 6.5f},
      {ForceMode::Force, 0.02f, 1.0f, 1700.0f, 34.0f},  // the big ball
      {ForceMode::VelocityChange, 0.02f, 1.0f, 5.0f, 5.0f},
      {ForceMode::VelocityChange, 0.02f, 2.0f, 5.0f, 5.0f},
      {ForceMode::VelocityChange, 0.01f, 2.0f, 5.0f, 5.0f},
      {ForceMode::Impulse, 0.02f, 2.0f, 5.0f, 2.5f},
      {ForceMode::Acceleration, 0.02f, 2.0f, 100.0f, 2.0f},
  };
  int i = 0;
  for (const LaunchCase& c : cases) {
    SCOPED_TRACE("case " + std::to_string(i));
    rt.time().SetFixedDeltaTime(c.step);
    // Balls from earlier rows are not destroyed, so each one starts 10 units further along x, out
    // of the way of those still flying along z.
    SceneObject* ball = Ball({static_cast<float>(i) * 10.0f, 50, 0});
    auto* rb = ball->GetComponent<RigidBody>();
    rb->SetMass(c.mass);
    rb->useGravity = false;
    rb->AddForce({0, 0, c.push}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-3f);
    // The continuous force acted for that one step only.
    Steps(3);
    // A force that stayed on would show clearly here: the first row would reach 104 after four
    // steps instead of staying at 26.
    EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-2f);
    ++i;
  }
}

TEST_F(BodyTest, ABodyThrownOutOfTheFiniteWorldIsPutBackOnceWithOneWarning) {
  Ground();
  SceneObject* neighbour = Box({0.6f, 0.5f, 0}, {1, 1, 1}, true, 1.0f, "Neighbour");
  neighbour->GetComponent<RigidBody>()->AddForce({1e30f, 0, 0}, ForceMode::Impulse);  // refused: larger than 1e12
  EXPECT_EQ(rt.log().Count("RigidBody on 'Neighbour' refused a force larger than 1e12 (1e+30, 0, 0)"), 1);
  // Fast enough to leave the world of float precision within one step.
  SceneObject* runaway = Box({5, 0.5f, 0}, {1, 1, 1}, true, 1.0f, "Runaway");
  Steps(1);
  for (int i = 0; i < 3; ++i) {
    // This speed is finite and accepted without a warning, yet one step of 0.02 s would carry the
    // body 1.8e10 units, far past the 1e7 bound checked below.
    runaway->GetComponent<RigidBody>()->SetVelocity({9e11f, 0, 0});
    Steps(40);
  }
  for (SceneObject* o : {neighbour, runaway}) {
    EXPECT_TRUE(o->transform().position().IsFinite()) << o->name();
    EXPECT_LE(std::fabs(o->transform().position().x), 1e7f) << o->name();
  }
  // Being put back means the last good place, x = 5, and not the origin; the velocity is cleared
  // so that the body does not leave again by itself.
  EXPECT_NEAR(runaway->transform().position().x, 5.0f, 0.1f);
  EXPECT_EQ(runaway->GetComponent<RigidBody>()->velocity().x, 0.0f);
  // Said once, naming the body, however often it had to be put back.
  EXPECT_EQ(rt.log().Count("RigidBody on 'Runaway' left the finite world; it was put back where it last was and stopped"), 1);
  // The two are the refused force and the single report about the runaway, so three rounds of
  // flight add no further warning.
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 2);
}

TEST_F(BodyTest, AGiantBodyMadeInCodeLeavesItsNeighboursFinite) {
  Ground();
  // Code (not a scene file, which refuses it) scales one body past any sane size.
  SceneObject* giant = rt.CreateObject("Giant");
  giant->transform().SetPosition({0, 0.5f, 0});
  // Just below the largest float, about 3.4e38: the scale itself is finite, but doubling or
  // squaring it overflows to infinity.
  giant->transform().SetLocalScale({3e38f, 3e38f, 3e38f});
  giant->AddComponent<BoxCollider>()->ApplyChanges();
  giant->AddComponent<RigidBody>();
  // Placed where the giant's box would cover it, so that bad numbers could spread to it through a
  // contact.
  SceneObject* neighbour = Box({0.6f, 0.5f, 0}, {1, 1, 1}, true, 1.0f, "Neighbour");
  Steps(120);
  for (SceneObject* o : {giant, neighbour}) {
    EXPECT_TRUE(o->transform().position().IsFinite()) << o->name();
    EXPECT_TRUE(o->GetComponent<RigidBody>()->velocity().IsFinite()) << o->name();
  }
  // One report over 120 steps: the message must not be repeated for as long as the body stays in
  // trouble.
  EXPECT_EQ(rt.log().Count("RigidBody on 'Giant' left the finite world; it was put back where it last was and stopped"), 1);
}

TEST_F(BodyTest, GravityPullsAndCanBeSwitchedOffAndChanged) {
  SceneObject* a = Ball({0, 100, 0});
  SceneObject* b = Ball({10, 100, 0});
  b->GetComponent<RigidBody>()->SetUseGravity(false);
  Steps(50);  // one second
  EXPECT_NEAR(a->GetComponent<RigidBody>()->velocity().y, -9.81f, 0.05f);
  EXPECT_NEAR(b->transform().position().y, 100.0f, 1e-4f);
  // Changed while a body is falling: the speed already gained stays and the new pull adds to it,
  // giving -9.81 + 1 = -8.81 after another second.
  world->SetGravity({0, 1, 0});
  Steps(50);
  EXPECT_NEAR(a->GetComponent<RigidBody>()->velocity().y, -9.81f + 1.0f, 0.05f);
  EXPECT_EQ(world->gravity(), Vector3(0, 1, 0));
}

TEST_F(BodyTest, KinematicSwitchKeepsThePoseEitherWay) {
  Ground();
  SceneObject* box = Box({0, 3, 0}, {1, 1, 1}, true);
  auto* rb = box->GetComponent<RigidBody>();
  // About 0.4 s of fall, roughly 0.8 units, so the box is moving and still well above the ground
  // when it is frozen.
  Steps(20);
  Vector3 falling = box->transform().position();
  ASSERT_LT(falling.y, 3.0f);
  rb->SetKinematic(true);
  // Read before any step: the switch itself clears the fall speed.
  EXPECT_EQ(rb->velocity(), Vector3());
  Steps(20);
  EXPECT_NEAR(box->transform().position().y, falling.y, 1e-5f) << "a kinematic body hangs where it was";
  // Code moves it while kinematic; freeing it must start from there, not from an old pose.
  box->transform().SetPosition({2, 4, 0});
  // This step lets the kinematic body take up the pose written to the transform before it is
  // freed.
  Steps(1);
  rb->SetKinematic(false);
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(box->transform().position().x, 2.0f, 1e-4f);
  EXPECT_LT(box->transform().position().y, 4.0f) << "a freed body falls";
  // Switching back and forth every frame (rewind and frozen time do so) keeps it in place.
  for (int i = 0; i < 10; ++i) {
    // Even rounds freeze and odd rounds free, so the last round (i = 9) leaves the body free to
    // fall in the steps that follow.
    rb->SetKinematic(i % 2 == 0);
    Steps(1);
  }
  Steps(200);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(box->transform().position().x, 2.0f, 0.01f);
}

TEST_F(BodyTest, FreedBodyIsGivenItsVelocityAndSleepsAgainWhenItRests) {
  // Frozen time hands each body back with the velocity it had: switch, then write at once.
  enum class Free { Call, Field };
  // Both ways of freeing must behave alike, although a plain field write runs no engine code at
  // the moment it is made.
  for (Free how : {Free::Call, Free::Field}) {
    SCOPED_TRACE(how == Free::Call ? "SetKinematic" : "field");
    SceneObject* ground = Ground();
    SceneObject* box = Box({0, 0.5f, 0}, {1, 1, 1}, true);
    auto* rb = box->GetComponent<RigidBody>();
    rb->SetKinematic(true);
    Steps(5);
    if (how == Free::Call) rb->SetKinematic(false);
    else rb->isKinematic = false;
    rb->SetVelocity({3, 0, 0});
    // Checked before a step, so a switch still pending from the field write must not wipe the
    // velocity written after it.
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f) << "the velocity is not lost to the switch";
    Steps(1);
    // Without friction one step covers 3 * 0.02 = 0.06 units; the lower bound leaves room for
    // friction with the ground.
    EXPECT_GT(box->transform().position().x, 0.04f);
    Steps(250);
    EXPECT_TRUE(rb->IsSleeping()) << "a freed body comes to rest and sleeps";
    rt.Destroy(box);
    rt.Destroy(ground);
    // Destroyed objects stay until the end of the frame, so one step clears them before the next
    // round builds in the same place.
    Steps(1);
  }
}

TEST_F(BodyTest, BodyAsleepOnAKinematicPlatformFollowsItWhenCodeMovesIt) {
  SceneObject* platform = Box({0, 1, 0}, {4, 0.5f, 4}, true, 1, "Platform");
  platform->GetComponent<RigidBody>()->SetKinematic(true);
  // The platform's top is at 1 + 0.25 = 1.25, so the box with its half height of 0.5 starts
  // exactly at rest on it.
  SceneObject* box = Box({0, 1.75f, 0}, {1, 1, 1}, true);
  auto* rb = box->GetComponent<RigidBody>();
  Steps(150);
  ASSERT_TRUE(rb->IsSleeping()) << "a body resting on a kinematic one comes to sleep";
  EXPECT_TRUE(platform->GetComponent<RigidBody>()->IsSleeping());
  // Nothing touches the sleeper directly; moving its support has to wake it. There is no ground
  // here, so the box can only end at 0.25 + 0.5 = 0.75 by landing on the platform again, while a
  // box left asleep would hang at 1.75.
  platform->transform().SetPosition({0, 0, 0});
  Steps(60);
  EXPECT_NEAR(box->transform().position().y, 0.75f, 0.03f) << "it fell with the platform";
}

TEST_F(BodyTest, FreezingASleepingBodyLeavesItsNeighboursAsleep) {
  Ground();
  SceneObject* a = Box({0, 0.5f, 0}, {1, 1, 1}, true, 1, "A");
  // One unit apart with a width of one, so the faces of the two boxes just touch and waking can
  // pass between them.
  SceneObject* b = Box({1, 0.5f, 0}, {1, 1, 1}, true, 1, "B");
  Steps(2);
  ASSERT_TRUE(a->GetComponent<RigidBody>()->IsSleeping());
  ASSERT_TRUE(b->GetComponent<RigidBody>()->IsSleeping());
  // Freezing must not count as a disturbance: a neighbour that touches the frozen body sleeps on.
  a->GetComponent<RigidBody>()->SetKinematic(true);
  Steps(5);
  EXPECT_TRUE(b->GetComponent<RigidBody>()->IsSleeping());
  // Freed again, it is awake and its neighbour with it.
  a->GetComponent<RigidBody>()->SetKinematic(false);
  // The freed body is awake at once, while its neighbour is only checked after steps have run.
  EXPECT_FALSE(a->GetComponent<RigidBody>()->IsSleeping());
  Steps(2);
  EXPECT_FALSE(b->GetComponent<RigidBody>()->IsSleeping());
}

TEST_F(BodyTest, KinematicFieldWrittenDirectlyTakesEffectAtTheNextStep) {
  SceneObject* box = Box({0, 3, 0}, {1, 1, 1}, true);
  auto* rb = box->GetComponent<RigidBody>();
  rb->isKinematic = true;
  Steps(10);
  EXPECT_NEAR(box->transform().position().y, 3.0f, 1e-5f);
  rb->isKinematic = false;
  Steps(10);
  // 0.2 s of fall is about 0.2 units, enough to pass 2.9 only if the field was noticed promptly.
  EXPECT_LT(box->transform().position().y, 2.9f);
}

TEST_F(BodyTest, RestingBodySleepsAndWakesWhenStruck) {
  Ground();
  SceneObject* box = Box({0, 0.5f, 0}, {1, 1, 1}, true);
  auto* rb = box->GetComponent<RigidBody>();
  // A new body starts awake even when it is placed at rest; it falls asleep only through stepping.
  EXPECT_FALSE(rb->IsSleeping());
  Steps(150);
  EXPECT_TRUE(rb->IsSleeping());
  // A velocity written to a sleeper is not lost: writing wakes it.
  rb->SetVelocity({0, 0, 1});
  EXPECT_FALSE(rb->IsSleeping());
  Steps(1);
  EXPECT_GT(box->transform().position().z, 0.0f);
  Steps(200);
  ASSERT_TRUE(rb->IsSleeping());
  // Struck by a ball: wakes and moves.
  SceneObject* ball = Ball({-5, 0.5f, 0}, 0.5f);
  // At 10 units per second the ball needs about 20 steps to cross the gap, which leaves the other
  // half of the 40 steps for the push.
  ball->GetComponent<RigidBody>()->SetVelocity({10, 0, 0});
  Vector3 before = box->transform().position();
  Steps(40);
  EXPECT_GT(box->transform().position().x, before.x + 0.1f);
}

TEST_F(BodyTest, RollingBallRollsOnAtHalfAUnitPerSecond) {
  Ground();
  SceneObject* ball = Ball({0, 0.5f, 0});
  Steps(10);
  auto* rb = ball->GetComponent<RigidBody>();
  rb->SetVelocity({0.5f, 0, 0});
  // A spin of 1 on a radius of 0.5 matches the speed of 0.5, and the negative sign about z rolls
  // it towards +x, so the point on the ground stands still.
  rb->SetAngularVelocity({0, 0, -1.0f});  // rolling without slipping
  Steps(150);  // three seconds
  EXPECT_FALSE(rb->IsSleeping());
  EXPECT_GT(rb->speed(), 0.3f);
  // Without losses it would cover 1.5 units. The bounds allow some slowing but fail if slow
  // rolling is mistaken for rest.
  EXPECT_GT(ball->transform().position().x, 1.0f);
}

TEST_F(BodyTest, ExplosionFallsOffLinearlyAndStopsAtTheRadius) {
  // The push scales with 1 - distance / radius and points away from the centre. A distance of 2
  // gives 0.8 * 100 * 0.02 = 1.6; in the last row the offset from the lowered centre is (3, 4, 0),
  // so a speed of 1 splits into 0.6 and 0.8.
  struct Case {
    Vector3 at;
    float upwards;
    Vector3 expected;  // velocity after one step, strength 100, radius 10, mass 1, 0.02 s
  };
  const Case cases[] = {
      {{5, 0, 0}, 0, {1.0f, 0, 0}},     // half way: half strength, 100 * 0.5 * 0.02
      {{0, 0, 2}, 0, {0, 0, 1.6f}},     // 0.8 of full strength
      {{11, 0, 0}, 0, {0, 0, 0}},       // beyond the radius
      {{3, 0, 0}, 4, {0.6f, 0.8f, 0}},  // centre moved 4 down: distance 5, half strength
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(i));
    Vector3 centre{static_cast<float>(i) * 100.0f, 50, 0};
    SceneObject* ball = Ball(centre + c.at);
    auto* rb = ball->GetComponent<RigidBody>();
    // Gravity would add about -0.2 to the y speed in the single step and spoil the comparison.
    rb->useGravity = false;
    rb->AddExplosionForce(100, centre, 10, c.upwards);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, c.expected.y, 1e-3f);
    EXPECT_NEAR(rb->velocity().z, c.expected.z, 1e-3f);
    ++i;
  }
}

TEST_F(BodyTest, NonFiniteInputIsRefusedWithAWarningNamingTheObject) {
  SceneObject* ball = Ball({0, 10, 0}, 0.5f, "Cannonball");
  auto* rb = ball->GetComponent<RigidBody>();
  rb->useGravity = false;
  SceneObject* walker = rt.CreateObject("Walker");
  auto* mover = walker->AddComponent<CharacterMover>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each entry spoils one argument only. For the force at a point the force is fine and just the
  // point is not, yet the whole call has to be refused.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"velocity", [&] { rb->SetVelocity({nan, 0, 0}); }},
      {"angular velocity", [&] { rb->SetAngularVelocity({0, 0, inf}); }},
      {"force", [&] { rb->AddForce({0, inf, 0}); }},
      {"torque", [&] { rb->AddTorque({nan, 0, 0}, ForceMode::Impulse); }},
      {"force at a point", [&] { rb->AddForceAtPosition({1, 0, 0}, {0, nan, 0}); }},
      {"position", [&] { rb->SetPosition({0, nan, 0}); }},
      {"rotation", [&] { rb->SetRotation({nan, 0, 0, 1}); }},
      {"explosion", [&] { rb->AddExplosionForce(nan, {0, 0, 0}, 5); }},
      {"explosion centre", [&] { rb->AddExplosionForce(10, {inf, 0, 0}, 5); }},
      {"transform", [&] { ball->transform().SetPosition({inf, 0, 0}); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    int before = Warnings("'Cannonball'");
    call();
    // The step comes before the count, so a warning counts whether it is raised by the call or
    // while stepping, and both together would be one too many.
    Steps(1);
    EXPECT_EQ(Warnings("'Cannonball'"), before + 1);
    EXPECT_TRUE(rb->position().IsFinite());
    EXPECT_TRUE(rb->velocity().IsFinite());
    EXPECT_TRUE(rb->angularVelocity().IsFinite());
    EXPECT_TRUE(rb->rotation().IsFinite());
    // With gravity off the body never leaves its height, so any part of a refused call that got
    // through would show up here or in a later entry.
    EXPECT_NEAR(rb->position().y, 10.0f, 1e-4f);
  }
  rt.Tick(0.02f);
  mover->Move({nan, 0, 0});
  EXPECT_EQ(Warnings("'Walker'"), 1);
  EXPECT_TRUE(walker->transform().position().IsFinite());
}

TEST_F(BodyTest, TransformMovedByCodeTeleportsTheBody) {
  SceneObject* ball = Ball({0, 10, 0});
  auto* rb = ball->GetComponent<RigidBody>();
  rb->useGravity = false;
  rb->SetVelocity({1, 0, 0});
  Steps(1);
  ball->transform().SetPosition({50, 10, 0});
  Steps(1);
  // The step starts from the new place and still moves the body: 50 + 1 * 0.02 = 50.02.
  EXPECT_NEAR(ball->transform().position().x, 50.02f, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f) << "a teleport keeps the velocity";
}

TEST_F(BodyTest, ChildColliderBelongsToNearestBodyAbove) {
  SceneObject* root = rt.CreateObject("Root");
  root->AddComponent<RigidBody>();
  SceneObject* child = rt.CreateObject("Child", root);
  child->transform().SetLocalPosition({1, 0, 0});
  auto* c1 = child->AddComponent<BoxCollider>();
  // The inner object carries a body of its own, so its collider must stop there and not go on up
  // to the root's.
  SceneObject* inner = rt.CreateObject("Inner", child);
  auto* innerBody = inner->AddComponent<RigidBody>();
  auto* c2 = inner->AddComponent<SphereCollider>();
  auto* c3 = rt.CreateObject("Loose")->AddComponent<BoxCollider>();
  EXPECT_EQ(c1->attachedRigidbody(), root->GetComponent<RigidBody>());
  EXPECT_EQ(c2->attachedRigidbody(), innerBody);
  EXPECT_EQ(c3->attachedRigidbody(), nullptr);
  // Without its own body the inner collider falls back to the root's, and back again.
  innerBody->SetEnabled(false);
  EXPECT_EQ(c2->attachedRigidbody(), root->GetComponent<RigidBody>());
  innerBody->SetEnabled(true);
  EXPECT_EQ(c2->attachedRigidbody(), innerBody);
  // A body switched off leaves its colliders static.
  root->GetComponent<RigidBody>()->SetEnabled(false);
  EXPECT_EQ(c1->attachedRigidbody(), nullptr);
  // Losing its body does not take the collider out of the world.
  EXPECT_TRUE(c1->inWorld());
}

}  // namespace
}  // namespace physics_test
