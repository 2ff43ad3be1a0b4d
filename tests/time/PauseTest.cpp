// The timed pause counts real time while the game stands still; the pause panel never stops
// the game.
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "time/Pause.h"
#include "time/PauseController.h"
#include "time/TimeFixture.h"

namespace time_test {
namespace {

using timecontrol::Pause;
using timecontrol::PauseController;

// Drives Pause through real trigger contacts or direct OnTriggerEnter calls, and PauseController
// through its public calls, then reads the effect off the runtime's clock. Zone and Walker build
// the two sides of a contact: a static trigger box with a Pause, and a tagged body that falls into
// it. Pauses are timed with realtimeSinceStartup, because a scale of zero stops scaled time. The
// time scale is one value shared by both components, so the tests set it to something unlike the
// expected result before checking who wrote it.
class PauseTest : public TimeFixture {
 protected:
  Pause* Zone(Vector3 at, std::string name = "Zone") {
    SceneObject* o = rt.CreateObject(std::move(name));
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<engine::physics::BoxCollider>();
    c->isTrigger = true;
    c->size = {4, 4, 4};
    c->ApplyChanges();
    return o->AddComponent<Pause>();
  }
  engine::physics::Collider* Walker(Vector3 at, const char* tag) {
    SceneObject* o = Body(at, true, "Walker");
    o->SetTag(tag);
    return o->GetComponent<engine::physics::Collider>();
  }
};

// The zone's box reaches up to y = 2 and the player starts above it at y = 3, so the fall itself
// causes the trigger. Both loops have a frame limit, so a pause that never begins or ends fails
// the test instead of hanging it.
TEST_F(PauseTest, ThePlayerFallingInStopsTheGameUntilFiveRealSecondsHavePassedOthersDoNot) {
  Zone({0, 0, 0});
  Walker({6, 3, 0}, "Enemy");
  Walker({0, 3, 0}, "Player");
  double stoppedAt = -1;
  for (int i = 0; i < 60 * 2 && stoppedAt < 0; ++i) {
    Frames(1);
    if (clock().timeScale() == 0.0f) stoppedAt = clock().realtimeSinceStartup();
  }
  ASSERT_GE(stoppedAt, 0.0) << "the player never stopped the game";
  double restartedAt = -1;
  for (int i = 0; i < 60 * 6 && restartedAt < 0; ++i) {
    Frames(1);
    if (clock().timeScale() == 1.0f) restartedAt = clock().realtimeSinceStartup();
  }
  // The scale is looked at once per frame, so the measured stretch may be off by one frame of 1/60
  // s.
  EXPECT_NEAR(restartedAt - stoppedAt, 5.0, 1.0 / 60.0 + 1e-6);
}

TEST_F(PauseTest, EachZoneKeepsItsOwnEndAndTheFirstToExpireRestartsTheGame) {
  Pause* first = Zone({0, -50, 0}, "First");
  Pause* second = Zone({20, -50, 0}, "Second");
  engine::physics::Collider* player = Walker({0, -100, 0}, "Player");
  // Kinematic and well below both zones, the player touches neither, so the direct calls below are
  // the entries that count.
  player->object().GetComponent<engine::physics::RigidBody>()->SetKinematic(true);
  // Frames of 0.25 s add up exactly in binary, so the ends at 12 + 5 = 17 and 14 + 5 = 19 fall on
  // a frame and can be checked to the frame.
  Frames(48, 0.25f);  // real time 12.0
  clock().SetTimeScale(0.7f);
  first->OnTriggerEnter(*player);
  EXPECT_EQ(clock().timeScale(), 0.0f);
  Frames(8, 0.25f);  // 14.0
  second->OnTriggerEnter(*player);
  Frames(11, 0.25f);  // 16.75
  EXPECT_EQ(clock().timeScale(), 0.0f);
  Frames(1, 0.25f);  // 17.0
  EXPECT_EQ(clock().timeScale(), 1.0f) << "not the 0.7 in force before";
  EXPECT_FALSE(first->isPaused());
  EXPECT_TRUE(second->isPaused());
  clock().SetTimeScale(0.0f);  // as a third writer might leave it
  Frames(7, 0.25f);  // 18.75
  EXPECT_EQ(clock().timeScale(), 0.0f);
  Frames(1, 0.25f);  // 19.0
  EXPECT_EQ(clock().timeScale(), 1.0f);
  EXPECT_FALSE(second->isPaused());

  // A new entry while paused starts the stretch afresh from then.
  first->OnTriggerEnter(*player);
  // One second passes before the second entry; 19 further frames make 4.75 s and the 20th makes 5.
  // Counted from the first entry, the pause would have ended after 16 of them.
  Frames(4, 0.25f);
  first->OnTriggerEnter(*player);
  Frames(19, 0.25f);
  EXPECT_EQ(clock().timeScale(), 0.0f);
  Frames(1, 0.25f);
  EXPECT_EQ(clock().timeScale(), 1.0f);
}

TEST_F(PauseTest, ThePanelShowsAndHidesWithTheGameRunningAndAChangeOfSceneHidesItFirst) {
  SceneObject* panel = rt.CreateObject("Panel");
  panel->SetActive(false);
  auto* controller = rt.CreateObject("Controller")->AddComponent<PauseController>();
  controller->pausePanel = panel;
  clock().SetTimeScale(0.0f);
  controller->PauseGame();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(clock().timeScale(), 1.0f);
  controller->ResumeGame();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(clock().timeScale(), 1.0f);
  controller->PauseGame();
  // A scale that is neither 0 nor 1 shows that ChangeScene writes 1 itself.
  clock().SetTimeScale(0.3f);
  controller->ChangeScene("Elsewhere");
  EXPECT_TRUE(rt.scenes().loadPending());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(clock().timeScale(), 1.0f);
}

}  // namespace
}  // namespace time_test
