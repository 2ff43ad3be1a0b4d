// Stop time: bodies freeze on their next frame keeping their linear velocity, move on with it
// when time continues, and ignore stop time for their first seconds.
#include "engine/physics/RigidBody.h"
#include "time/TimeBody.h"
#include "time/TimeFixture.h"
#include "time/TimeManager.h"

namespace time_test {
namespace {

using timecontrol::TimeBody;
using timecontrol::TimeManager;

// Sets one TimeManager against bodies that carry a TimeBody and checks when they freeze and what
// they get back. The constructor makes the tagged manager first, so bodies from Falling can find
// it by its tag. StopTime takes effect on a body's next frame, so the tests run a frame before
// looking; ContinueTime releases bodies within the call.
class StopTimeTest : public TimeFixture {
 protected:
  StopTimeTest() {
    SceneObject* o = rt.CreateObject("Time");
    o->SetTag("TimeManager");
    manager = o->AddComponent<TimeManager>();
  }
  engine::physics::RigidBody* Falling(Vector3 at, float timeBefore = 0.0f) {
    SceneObject* o = Body(at, false, "Falling");
    auto* b = o->GetComponent<engine::physics::RigidBody>();
    // Gravity is off, so -5 is the speed expected back after a freeze.
    b->SetVelocity({0, -5, 0});
    o->AddComponent<TimeBody>()->TimeBeforeAffected = timeBefore;
    return b;
  }
  TimeManager* manager = nullptr;
};

TEST_F(StopTimeTest, AFallingBodyStandsStillUntilTimeContinuesThenFallsAtItsOldSpeed) {
  auto* b = Falling({0, 100, 0});
  auto* still = Body({5, 0, 0}, false, "Never frozen")->AddComponent<TimeBody>();
  Frames(2);
  manager->StopTime();
  Frames(1);
  // The position is taken after the freezing frame, since the body may still move up to then.
  const Vector3 at = b->transform().position();
  Frames(30);
  EXPECT_TRUE(b->isKinematic);
  EXPECT_EQ(b->transform().position(), at);
  EXPECT_EQ(b->velocity(), Vector3());

  manager->ContinueTime();
  EXPECT_FALSE(b->isKinematic);
  EXPECT_FALSE(still->isStopped());
  EXPECT_NEAR(b->velocity().y, -5.0f, 1e-4f);
  EXPECT_NEAR(b->velocity().x, 0.0f, 1e-6f);
  Frames(6);
  // Six frames at 5 units per second cover about 0.5, so 0.3 leaves room for how the steps fall.
  EXPECT_LT(b->transform().position().y, at.y - 0.3f);

  // A second stop and release gives the velocity of the latest freeze again.
  b->SetVelocity({2, 0, 0});
  manager->StopTime();
  Frames(1);
  manager->ContinueTime();
  EXPECT_NEAR(b->velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(b->velocity().y, 0.0f, 1e-4f);
}

TEST_F(StopTimeTest, ABodyMadeWhileTimeIsStoppedMovesForItsGraceTimeOfScaledSecondsThenFreezes) {
  manager->StopTime();
  clock().SetTimeScale(0.5f);
  auto* b = Falling({0, 100, 0}, 3.0f);
  auto* body = b->object().GetComponent<TimeBody>();
  // 300 frames of 1/60 s at half scale are 2.5 s, short of the 3 s grace; the 62 frames below
  // bring the total to about 3.02 s.
  Frames(60 * 5);  // 2.5 scaled seconds
  EXPECT_FALSE(body->isStopped());
  EXPECT_FALSE(b->isKinematic);
  Frames(60 * 1 + 2);
  EXPECT_TRUE(body->isStopped());
  EXPECT_TRUE(b->isKinematic);
  EXPECT_TRUE(body->canBeAffected());
}

TEST_F(StopTimeTest, WithoutATimeManagerABodyNeverFreezesAndSaysSo) {
  rt.Destroy(&manager->object());
  // This frame lies between destroying the manager and making the body, so the body looks for a
  // manager when none is left.
  Frames(1);
  auto* b = Falling({0, 100, 0});
  Frames(2);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning,
                                "TimeBody on Falling finds no TimeManager on an object tagged \"TimeManager\"; it never freezes"));
  EXPECT_FALSE(b->isKinematic);
}

}  // namespace
}  // namespace time_test
