// Rewindable bodies: the record window for each fixed step, recording, playback and the hand
// back to the simulation, stopping half-way, changing steps and bad windows.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "time/TimeBody1.h"
#include "time/TimeFixture.h"

namespace time_test {
namespace {

using timecontrol::TimeBody1;

// Checks how TimeBody1 turns a record time into a number of fixed steps, then how it records poses
// and plays them back. The fixture's Make must come first, since it sets the pointers the other
// helpers use. RecordSteps gives each sample a known x and rotation, StartRewind switches the body
// to playback, and Playback collects the x seen after each step. Because a frame from Step holds
// exactly one fixed step, sample counts can be worked out by hand.
TEST(RewindWindow, RoundsRecordTimeOverTheStepToTheNearestWholeTiesToEven) {
  struct Case {
    float recordTime, step;
    std::optional<int64_t> steps;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Worked values: 5 / 0.014 is 357.14 and gives 357; 0.625 / 0.25 is 2.5 and goes to the even 2,
  // while 0.875 / 0.25 is 3.5 and goes to 4. A negative time keeps its sign. NaN, and a quotient
  // too large for int64_t such as 4e32, give no value.
  const Case cases[] = {
      {5, 0.02f, 250},   {5, 0.01f, 500},    {5, 0.0025f, 2000}, {5, 0.014f, 357},  // the game's steps
      {2.5f, 1, 2},      {3.5f, 1, 4},       {0.625f, 0.25f, 2}, {0.875f, 0.25f, 4},  // ties
      {2.6f, 1, 3},      {0, 0.02f, 0},      {5, 100, 0},        {-1, 0.02f, -50},
      {nan, 0.02f, {}},  {1e30f, 0.0025f, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeBody1::WindowSteps(c.recordTime, c.step), c.steps) << c.recordTime << " / " << c.step;
}

// The polling control a scene would bind to TimeBack.
struct TimeBackEachFrame : engine::Component {
  TimeBody1* target = nullptr;
  // Called in every frame without a condition, so TimeBack itself has to tell a press or release
  // from an idle frame.
  void OnFrame() override { target->TimeBack(); }
  static void Describe(engine::TypeBuilder<TimeBackEachFrame>&) {}
};

class RewindTest : public TimeFixture {
 protected:
  // A body without gravity whose pose the test sets before each step, so sample k is known.
  void Make(float recordTime = 5.0f) {
    object = Body({0, 0, 0}, false, "Rewound");
    body = object->GetComponent<engine::physics::RigidBody>();
    rewind = object->AddComponent<TimeBody1>();
    rewind->recordTime = recordTime;
  }
  // Steps with the body placed at x = the step's number, turned by that many degrees.
  void RecordSteps(int from, int to) {
    for (int k = from; k <= to; ++k) {
      object->transform().SetPosition({static_cast<float>(k), 0, 0});
      object->transform().SetRotation(Quaternion::Euler(0, static_cast<float>(k), 0));
      // Clearing the velocity keeps the step from carrying the body off the pose just set, so the
      // recorded x is exactly k.
      body->SetVelocity({});
      Step();
    }
  }
  float X() const { return object->transform().position().x; }
  std::vector<float> Playback(int steps) {
    std::vector<float> xs;
    for (int i = 0; i < steps; ++i) {
      Step();
      xs.push_back(X());
    }
    return xs;
  }

  SceneObject* object = nullptr;
  engine::physics::RigidBody* body = nullptr;
  TimeBody1* rewind = nullptr;
};

TEST_F(RewindTest, KeepsTheLastWindowAndPlaysItBackNewestFirstThenHandsTheBodyBack) {
  Make();
  RecordSteps(1, 300);
  // 5 s over a step of 0.02 s is a window of 250 steps, and the history holds one pose more than
  // that: x = 50 to 300, newest at the front.
  ASSERT_EQ(rewind->history().size(), 251u);
  EXPECT_EQ(rewind->history().front().position.x, 300.0f);
  EXPECT_EQ(rewind->history().back().position.x, 50.0f);

  rewind->StartRewind();
  EXPECT_TRUE(body->isKinematic);
  // Step i shows x = 300 - i, down to 50 at i = 250. Playing the last sample does not end the
  // rewind; the step after it does, when it finds the history empty.
  for (int i = 0; i < 251; ++i) {
    Step();
    ASSERT_TRUE(rewind->rewinding()) << i;
    ASSERT_EQ(X(), static_cast<float>(300 - i)) << i;
    ASSERT_LT(Quaternion::Angle(object->transform().rotation(), Quaternion::Euler(0, static_cast<float>(300 - i), 0)), 0.01f);
  }
  EXPECT_TRUE(body->isKinematic);
  Step();  // the 252nd finds nothing left
  EXPECT_FALSE(rewind->rewinding());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(rewind->history().size(), 0u);
  // The step that ended the rewind recorded nothing, so recording resumes with this one.
  Step();
  EXPECT_EQ(rewind->history().size(), 1u);
}

TEST_F(RewindTest, StoppedHalfWayItRecordsOnAndLaterPlaysTheNewSamplesFirst) {
  Make();
  RecordSteps(1, 10);
  rewind->StartRewind();
  EXPECT_EQ(Playback(4), (std::vector<float>{10, 9, 8, 7}));
  rewind->StopRewind();
  EXPECT_FALSE(body->isKinematic);
  RecordSteps(100, 102);
  rewind->StartRewind();
  // Playback removes what it shows: 10 to 7 are gone, 6 to 1 remain, and the three new samples lie
  // in front of them, which makes nine.
  EXPECT_EQ(Playback(9), (std::vector<float>{102, 101, 100, 6, 5, 4, 3, 2, 1}));
  Step();
  EXPECT_FALSE(rewind->rewinding());
}

TEST_F(RewindTest, ALongerStepNeverShrinksTheHistoryAndAShorterOneGrowsItByOnePerStep) {
  Make(1.0f);
  clock().SetFixedDeltaTime(0.1f);  // window 10
  RecordSteps(1, 20);
  EXPECT_EQ(rewind->history().size(), 11u);
  const std::size_t slots = rewind->history().capacity();
  clock().SetFixedDeltaTime(0.25f);  // window 4
  RecordSteps(21, 30);
  // The window of 4 would need 5 poses, yet the 11 already held stay. Each step drops the oldest
  // as it adds the newest, leaving x = 20 to 30.
  EXPECT_EQ(rewind->history().size(), 11u);
  EXPECT_EQ(rewind->history().front().position.x, 30.0f);
  EXPECT_EQ(rewind->history().capacity(), slots) << "a full window records without making room";
  clock().SetFixedDeltaTime(0.05f);  // window 20
  RecordSteps(31, 33);
  // A window of 20 allows 21 poses, so three steps add three to the 11 without dropping any.
  EXPECT_EQ(rewind->history().size(), 14u);
  RecordSteps(34, 60);
  // The 21st pose arrives at step 40; from then on the oldest goes with each step, which leaves x
  // = 40 to 60.
  ASSERT_EQ(rewind->history().size(), 21u);
  EXPECT_EQ(rewind->history().front().position.x, 60.0f) << "growing the ring keeps the order";
  EXPECT_EQ(rewind->history().back().position.x, 40.0f);
}

TEST_F(RewindTest, TimeBackStartsOnAPressAndStopsOnReturnReleasedEvenInTheSameFrame) {
  Make();
  rt.types().Register<TimeBackEachFrame>("TimeBackEachFrame");
  object->AddComponent<TimeBackEachFrame>()->target = rewind;
  RecordSteps(1, 5);
  Queue(InputEvent::KeyDown(Key::Return));
  Step();
  // The press and the release of Return reach the same frame. The release wins, so this step
  // records as usual: five samples, then two more, make 7.
  Queue(InputEvent::ButtonDown(0));
  Queue(InputEvent::KeyUp(Key::Return));
  Step();
  EXPECT_FALSE(rewind->rewinding());
  EXPECT_EQ(rewind->history().size(), 7u) << "no playback happened";

  // The mouse button is let go first so that the next ButtonDown counts as a new press.
  Queue(InputEvent::ButtonUp(0));
  Step();
  Queue(InputEvent::ButtonDown(0));
  Step();
  EXPECT_TRUE(rewind->rewinding());
  Queue(InputEvent::KeyDown(Key::Return));
  Step();
  Queue(InputEvent::KeyUp(Key::Return));
  Step();
  EXPECT_FALSE(rewind->rewinding());
}

TEST_F(RewindTest, AWindowOfNoStepsKeepsOnePoseAndAnUnholdableOneRecordsNothingWithOneWarning) {
  Make(0.0f);
  RecordSteps(1, 5);
  EXPECT_EQ(rewind->history().size(), 1u);
  rewind->StartRewind();
  EXPECT_EQ(Playback(1), (std::vector<float>{5}));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning, "TimeBody1 on Rewound: a record time of 0.000000 s over a fixed step of 0.020000 s leaves no window; only the latest pose is kept"));

  rt.log().Clear();
  // Make points the fixture at a second body while the first stays in the runtime, so the single
  // warning counted below covers both of them.
  Make(std::numeric_limits<float>::infinity());
  RecordSteps(1, 5);
  EXPECT_EQ(rewind->history().size(), 0u);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1u);
  rewind->StartRewind();
  Step();
  EXPECT_FALSE(rewind->rewinding()) << "an empty history ends the rewind at the next step";
}

TEST_F(RewindTest, NothingIsRecordedOrPlayedWhileTheTimeScaleIsZero) {
  Make();
  RecordSteps(1, 3);
  clock().SetTimeScale(0.0f);
  // At a scale of zero no scaled time builds up, so no fixed step runs and the history stays at 3.
  // StartRewind is accepted meanwhile, but the first sample is played after the scale returns.
  Frames(10);
  EXPECT_EQ(rewind->history().size(), 3u);
  rewind->StartRewind();
  Frames(10);
  EXPECT_EQ(rewind->history().size(), 3u);
  clock().SetTimeScale(1.0f);
  Step();
  EXPECT_EQ(rewind->history().size(), 2u);
}

}  // namespace
}  // namespace time_test
