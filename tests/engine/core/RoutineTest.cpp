/*
 * Checks when coroutine waits and named delayed calls resume, and when they are dropped. A Waiter
 * starts its routines through StartRoutine, and they append a word to its list once a wait is
 * over, so the list shows which ones resumed and in what order. Time moves only through Tick, in
 * steps of 0.1 seconds, and a time scale of 0 stops the scaled clock without stopping the frames.
 */
#include "CoreFixture.h"

using namespace coretest;

namespace {

class Waiter : public engine::Component {
 public:
  std::vector<std::string> seen;
  engine::Routine Scaled(float s) {
    co_await engine::WaitSeconds{s};
    seen.push_back("scaled");
  }
  engine::Routine Real(float s) {
    co_await engine::WaitRealSeconds{s};
    seen.push_back("real");
  }
  engine::Routine EndOfFrame() {
    co_await engine::WaitEndOfFrame{};
    seen.push_back("eof");
  }
  // The routine keeps only the pointer, so the flag has to outlive the wait.
  engine::Routine Until(bool* flag) {
    co_await engine::WaitUntil{[flag] { return *flag; }};
    seen.push_back("until");
  }
  engine::Routine Steps() {
    seen.push_back("step0");
    co_await engine::WaitNextFrame{};
    seen.push_back("step1");
    co_await engine::WaitSeconds{0.0f};
    seen.push_back("step2");
  }
  // The shape a fading piece starts every frame: wait, then one step.
  engine::Routine WaitThenStep() {
    co_await engine::WaitSeconds{10.0f};
    Op();
  }
  void Op() { seen.push_back("op"); }
  // Makes Op callable by name; Invoke looks operations up through this description.
  static void Describe(engine::TypeBuilder<Waiter>& t) { t.Operation("Op", &Waiter::Op); }
};

}  // namespace

class RoutineTest : public CoreTest {
 protected:
  Waiter* MakeWaiter() {
    rt().types().Register<Waiter>("Waiter");
    return rt().CreateObject("W")->AddComponent<Waiter>();
  }
};

TEST_F(RoutineTest, AtTimeScaleZeroScaledWaitsStandStillWhileRealAndEndOfFrameWaitsGoOn) {
  Waiter* w = MakeWaiter();
  rt().Tick(0.1f);
  rt().time().SetTimeScale(0.0f);
  w->StartRoutine(w->Scaled(0.5f));
  w->StartRoutine(w->Real(0.5f));
  w->StartRoutine(w->EndOfFrame());
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"eof"}));
  for (int i = 0; i < 10; ++i) rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"eof", "real"}));
  rt().time().SetTimeScale(1.0f);
  // Five frames make up the 0.5 seconds; the sixth leaves room for rounding.
  for (int i = 0; i < 6; ++i) rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"eof", "real", "scaled"}));
}

TEST_F(RoutineTest, RoutinesStartedWhileTimeStandsStillAllComeDueInOneFrame) {
  Waiter* w = MakeWaiter();
  rt().Tick(0.1f);
  rt().time().SetTimeScale(0.0f);
  // The scaled clock does not move between these starts, so all five get the same due time. With
  // the scale back at 1, two frames reach 0.2 and the third, at 0.3, passes 0.25.
  for (int i = 0; i < 5; ++i) {
    w->StartRoutine(w->Scaled(0.25f));
    rt().Tick(0.1f);
  }
  rt().time().SetTimeScale(1.0f);
  rt().Tick(0.1f);
  rt().Tick(0.1f);
  EXPECT_TRUE(w->seen.empty());
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen.size(), 5u);
}

TEST_F(RoutineTest, ARoutineRunsAtOnceToItsFirstWaitAndAZeroWaitLastsAFrame) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->Steps());
  EXPECT_EQ(w->seen, (std::vector<std::string>{"step0"}));
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"step0", "step1"}));
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"step0", "step1", "step2"}));
}

TEST_F(RoutineTest, ConditionWaitsResumeInTheFirstFrameTheyHold) {
  Waiter* w = MakeWaiter();
  bool flag = false;
  w->StartRoutine(w->Until(&flag));
  rt().Tick(0.1f);
  rt().Tick(0.1f);
  EXPECT_TRUE(w->seen.empty());
  flag = true;
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, RoutinesEndWhenTheirObjectIsMadeInactiveOrRemoved) {
  Waiter* w = MakeWaiter();
  w->StartRoutine(w->Scaled(0.15f));
  w->object().SetActive(false);
  w->object().SetActive(true);
  for (int i = 0; i < 5; ++i) rt().Tick(0.1f);
  EXPECT_TRUE(w->seen.empty());

  auto* other = rt().CreateObject("Other")->AddComponent<Waiter>();
  other->StartRoutine(other->Scaled(0.15f));
  rt().Destroy(&other->object());
  // One frame reaches 0.1, short of 0.15, so the dead routine's entry is still queued; the second
  // frame reaches 0.2 and takes it out. The count of 1 also shows that the first object's entry
  // has gone.
  rt().Tick(0.1f);  // freed at the end of this frame
  EXPECT_EQ(rt().routines().pendingCount(), 1u);  // dropped lazily when it comes due
  rt().Tick(0.1f);
  EXPECT_EQ(rt().routines().pendingCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsCountScaledTimeAndUnknownNamesAreLogged) {
  Waiter* w = MakeWaiter();
  w->Invoke("Op", 0.25f);
  w->Invoke("NoSuchOp", 0.1f);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Delayed call of unknown operation \"NoSuchOp\" on Waiter of object \"W\""}));
  EXPECT_TRUE(w->IsInvoking("Op"));
  rt().time().SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) rt().Tick(0.1f);
  EXPECT_TRUE(w->seen.empty());
  rt().time().SetTimeScale(1.0f);
  rt().Tick(0.1f);
  rt().Tick(0.1f);
  EXPECT_TRUE(w->seen.empty());
  rt().Tick(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"op"}));
  EXPECT_FALSE(w->IsInvoking("Op"));
}

TEST_F(RoutineTest, RepeatingCallsRepeatUntilCancelled) {
  Waiter* w = MakeWaiter();
  // The next call is counted from the last due time and not from the frame that ran it. The call
  // due at 0.35 runs at 0.4; counting from there would give 0.65, and only two calls would fit
  // into six frames.
  w->InvokeRepeating("Op", 0.1f, 0.25f);
  for (int i = 0; i < 6; ++i) rt().Tick(0.1f);  // due at 0.1, 0.35, 0.6
  EXPECT_EQ(w->seen.size(), 3u);
  w->CancelInvoke("Op");
  for (int i = 0; i < 6; ++i) rt().Tick(0.1f);
  EXPECT_EQ(w->seen.size(), 3u);
}

TEST_F(RoutineTest, PendingRoutinesAreSmall) {
  Waiter* w = MakeWaiter();
  std::size_t before = engine::detail::RoutineFramePoolBytesInUse();
  for (int i = 0; i < 1000; ++i) w->StartRoutine(w->WaitThenStep());
  // No Tick runs, so all 1000 routine frames are still in the pool and the division gives the size
  // of one. With 8-byte pointers, 56 bytes are left for it.
  std::size_t perFrame = (engine::detail::RoutineFramePoolBytesInUse() - before) / 1000;
  // The frame plus the scheduler's pointer must stay within 64 bytes.
  EXPECT_LE(perFrame + sizeof(void*), 64u) << "routine frame is " << perFrame << " bytes";
  EXPECT_EQ(rt().routines().pendingCount(), 1000u);
}
