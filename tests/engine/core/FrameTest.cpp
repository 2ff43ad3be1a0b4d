/*
 * Pins down the order of work inside one Tick and the arithmetic of the game clock. Services,
 * components and routines write to the shared trace, which tests clear after setup so that it
 * holds just the frames under test. The clock tests choose frame and step lengths whose ratio
 * gives a known number of fixed steps, or read the delta time from inside the hooks.
 */
#include "CoreFixture.h"

using namespace coretest;

namespace {

class TraceService : public engine::EngineService {
 public:
  void OnFrameBegin() override { Trace().push_back("svc.begin"); }
  void OnFixedStep() override { Trace().push_back("svc.fixed"); }
  void OnRender() override { Trace().push_back("svc.render"); }
  void OnGuiBegin() override { Trace().push_back("svc.guiBegin"); }
  void OnGuiEnd() override { Trace().push_back("svc.guiEnd"); }
  void OnFrameEnd() override { Trace().push_back("svc.end"); }
};

// Starts a routine that resumes at the end of each frame.
class EndOfFrameWaiter : public engine::Component {
 public:
  // Waits before it writes, so starting the routine leaves no entry; the first one appears at the
  // end of the frame that ran OnStart.
  engine::Routine Loop() {
    for (;;) {
      co_await engine::WaitEndOfFrame{};
      Trace().push_back("w.endOfFrame");
    }
  }
  void OnStart() override { StartRoutine(Loop()); }
};

// Instantiates its original from inside the frame step, to show which hooks a clone gets while the
// frame is still running.
class Cloner : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> original;
  bool done = false;
  void OnFrame() override {
    Trace().push_back("cloner.frame");
    // The flag limits cloning to one frame; without it the second Tick would add another clone and
    // a second "p.create".
    if (!done && original) {
      done = true;
      runtime().Instantiate(*original);
    }
  }
};

}  // namespace

TEST_F(CoreTest, OneFrameRunsEveryStepInOrder) {
  rt().AddService(std::make_unique<TraceService>());
  auto* o = rt().CreateObject("A");
  o->AddComponent<Recorder>()->label = "a";
  o->AddComponent<EndOfFrameWaiter>();
  rt().time().SetFixedDeltaTime(0.02f);
  // Drops what setup recorded, including entries made before the label was changed from its
  // default "r".
  Trace().clear();
  // Frame and fixed step are both 0.02, so exactly one fixed step falls into this frame.
  rt().Tick(0.02f);
  std::vector<std::string> expected = {"svc.begin", "a.start",   "a.fixed",     "svc.fixed", "a.frame", "a.late",
                                       "svc.render", "svc.guiBegin", "a.gui", "svc.guiEnd", "w.endOfFrame", "svc.end"};
  EXPECT_EQ(Trace(), expected);
  Trace().clear();
  rt().Tick(0.02f);
  // The same sequence without "a.start": a component starts once, while the end-of-frame routine
  // comes round again.
  expected = {"svc.begin", "a.fixed", "svc.fixed", "a.frame", "a.late", "svc.render", "svc.guiBegin",
              "a.gui", "svc.guiEnd", "w.endOfFrame", "svc.end"};
  EXPECT_EQ(Trace(), expected);
}

TEST_F(CoreTest, ComponentsRunInCreationOrder) {
  auto* a = rt().CreateObject("A");
  // Both objects exist before the components are added as b1, a1, b2, so the expected result
  // follows the age of the components and not that of their objects or a grouping by object.
  auto* b = rt().CreateObject("B");
  b->AddComponent<Recorder>()->label = "b1";
  a->AddComponent<Recorder>()->label = "a1";
  b->AddComponent<Recorder>()->label = "b2";
  rt().time().SetFixedDeltaTime(1.0f);  // no fixed step this frame
  Trace().clear();
  rt().Tick(0.01f);
  std::vector<std::string> frames;
  for (auto& t : Trace())
    if (t.ends_with(".frame")) frames.push_back(t);
  EXPECT_EQ(frames, (std::vector<std::string>{"b1.frame", "a1.frame", "b2.frame"}));
}

TEST_F(CoreTest, CloneMadeMidFrameStartsBeforeItsFirstFrameStep) {
  // The prototype carries a Recorder too, yet the trace below holds hooks from the clone alone: a
  // prototype takes no part in frames.
  engine::SceneObject* proto = rt().CreateStaged("Proto", /*prototype=*/true);
  proto->AddComponent<Recorder>()->label = "p";
  rt().templates().Add("Proto", proto);
  auto* cloner = rt().CreateObject("Cloner")->AddComponent<Cloner>();
  cloner->original = proto;
  // A step of one second keeps fixed-step entries out of a 0.01 s frame.
  rt().time().SetFixedDeltaTime(1.0f);
  Trace().clear();
  rt().Tick(0.01f);
  // A reference to the shared list, so the later clear and the second Tick show through it.
  auto& t = Trace();
  auto first = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
  // Cloned during the frame step: created and enabled at once, but no start or frame step yet.
  EXPECT_EQ(t, (std::vector<std::string>{"cloner.frame", "p.create", "p.enable"}));
  Trace().clear();
  rt().Tick(0.01f);
  EXPECT_LT(first("p.start"), first("p.frame"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "p.start"), 1);
}

TEST_F(CoreTest, FixedStepsComeFromAnAccumulatorOfScaledTime) {
  auto* r = rt().CreateObject("A")->AddComponent<Recorder>();
  (void)r;
  rt().time().SetFixedDeltaTime(0.02f);
  auto fixedCount = [] { return std::count(Trace().begin(), Trace().end(), "r.fixed"); };
  Trace().clear();
  // 0.05 s holds two steps of 0.02 and leaves 0.01 in the accumulator for the next frame.
  rt().Tick(0.05f);
  EXPECT_EQ(fixedCount(), 2);
  EXPECT_NEAR(rt().time().fixedAccumulator(), 0.01, 1e-6);
  Trace().clear();
  rt().Tick(0.05f);  // 0.01 carried + 0.05 = three steps
  EXPECT_EQ(fixedCount(), 3);
  Trace().clear();
  // At scale zero no game time passes, so no steps fall due however long the frame is.
  rt().time().SetTimeScale(0.0f);
  rt().Tick(0.05f);
  EXPECT_EQ(fixedCount(), 0);
  rt().time().SetTimeScale(1.0f);
  Trace().clear();
  rt().Tick(5.0f);  // capped at 1/3 s: 16 steps, not 250
  EXPECT_EQ(fixedCount(), 16);
}

TEST_F(CoreTest, TimeRefusesBadValuesWithAWarning) {
  rt().time().SetTimeScale(-1.0f);
  rt().time().SetFixedDeltaTime(0.0f);
  // NaN compares false with every bound, so a plain range check can let it through; it has to be
  // refused explicitly.
  rt().time().SetTimeScale(std::nanf(""));
  // The refused calls leave the earlier values in force, and each of the three logs one warning.
  EXPECT_EQ(rt().time().timeScale(), 1.0f);
  EXPECT_EQ(rt().time().fixedDeltaTime(), 0.02f);
  EXPECT_EQ(rt().log().CountLevel(common::LogLevel::Warning), 3);
}

TEST_F(CoreTest, DeltaTimeInsideAFixedStepIsTheStepLength) {
  struct Probe : engine::Component {
    // Starting at -1 makes a hook that did not run visible, as no delta time here is negative.
    float seenFixed = -1, seenFrame = -1;
    void OnFixedStep() override { seenFixed = runtime().time().deltaTime(); }
    void OnFrame() override { seenFrame = runtime().time().deltaTime(); }
  };
  auto* p = rt().CreateObject("P")->AddComponent<Probe>();
  rt().time().SetTimeScale(0.5f);
  // 0.1 s at half scale is 0.05 s of game time for OnFrame, while OnFixedStep sees the unscaled
  // step length of 0.02.
  rt().Tick(0.1f);
  EXPECT_FLOAT_EQ(p->seenFixed, 0.02f);
  EXPECT_FLOAT_EQ(p->seenFrame, 0.05f);
}

TEST_F(CoreTest, FocusAndQuitReachEnabledComponents) {
  struct App : engine::Component {
    std::vector<std::string> seen;
    void OnFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
    void OnQuit() override { seen.push_back("quit"); }
  };
  auto* a = rt().CreateObject("A")->AddComponent<App>();
  auto* off = rt().CreateObject("B")->AddComponent<App>();
  off->SetEnabled(false);
  rt().NotifyFocus(false);
  rt().Quit();
  // The second call must not deliver OnQuit again; the expected list has a single "quit".
  rt().Quit();
  EXPECT_EQ(a->seen, (std::vector<std::string>{"blur", "quit"}));
  EXPECT_TRUE(off->seen.empty());
  EXPECT_TRUE(rt().quitRequested());
}
