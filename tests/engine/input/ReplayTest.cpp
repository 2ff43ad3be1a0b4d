/*
 * Exercises input recording and replay from both ends: hand-written JSON scripts are loaded to
 * check what is refused and in which frame entries apply, and live sessions are recorded and
 * played back. The round-trip tests share one shape. They tick a runtime with queued events, store
 * a text snapshot per frame, stop the recording, then load the file into a fresh runtime and
 * compare frame by frame. Loading has to come before the first compared tick, because frame stamps
 * count from there, and the recording has to be stopped before its file is read back.
 */
#include <filesystem>
#include <fstream>

#include "InputFixture.h"
#include "common/TestRuntime.h"
#include "engine/core/SceneObject.h"

using namespace inputtest;
using engine::input::InputEvent;
using engine::input::Key;
using engine::input::TouchPhase;

namespace {

namespace fs = std::filesystem;

// Gives a test its own temporary folder on top of the shared input fixture. The test framework
// builds a new fixture object per test, so a file written by one test is never seen by another.
class ReplayTest : public InputTest {
 protected:
  // Returns the full path, so the call can be nested straight inside LoadReplay. The same path is
  // what the loader puts at the front of its error line.
  std::string Write(const std::string& name, const std::string& text) {
    dir_.Write(name, text);
    return Path(name);
  }
  std::string Path(const std::string& name) const { return dir_ / name; }

  test_support::TempFolder dir_;
};

struct BadFile {
  const char* label;
  const char* text;
  const char* reason;  // the error line is "<file>: <reason>; replay refused"
};

TEST_F(ReplayTest, BadFilesAreRefusedWithOneLineNamingFileEntryAndReason) {
  // Entry numbers in the reasons count from zero, so a fault in the second entry reads "entry 1".
  // Columns count from one: the NotJson text is 13 characters long and the parser gives up at
  // column 14, just past its end. Where the order of entries is at fault, the later entry is the
  // one named.
  const BadFile cases[] = {
      {"NotJson", "[{\"frame\": 0,", "does not parse: parse error at line 1, column 14"},
      {"NumberPastADouble", R"([{"frame": 0, "event": "pointerMove", "x": 4e999, "y": 0}])",
       "does not parse: a number is out of range: '4e999'"},
      {"NotAList", "{\"frame\": 0}", "expected a list of timed input events"},
      {"UnknownKey", R"([{"frame": 0, "event": "keyDown", "key": "A"}, {"frame": 1, "event": "keyUp", "key": "Hyper"}])",
       "entry 1: unknown key \"Hyper\""},
      {"FramesOutOfOrder",
       R"([{"frame": 4, "event": "keyDown", "key": "A"}, {"frame": 2, "event": "keyUp", "key": "A"}])",
       "entry 1: frame 2 comes after frame 4 (entries must be in order)"},
      {"TimesOutOfOrder",
       R"([{"time": 1.5, "event": "keyDown", "key": "A"}, {"time": 0.25, "event": "keyUp", "key": "A"}])",
       "entry 1: time 0.250 comes after time 1.500 (entries must be in order)"},
      {"MixedStamps", R"([{"frame": 0, "event": "quit"}, {"time": 1, "event": "quit"}])",
       "entry 1: mixes \"frame\" and \"time\" stamps (one kind per file)"},
      {"NoStamp", R"([{"event": "quit"}])", "entry 0: needs exactly one of \"frame\" and \"time\""},
      {"UnknownEvent", R"([{"frame": 0, "event": "shake"}])", "entry 0: unknown event \"shake\""},
      {"ButtonOutOfRange", R"([{"frame": 0, "event": "buttonDown", "button": 7}])",
       "entry 0: \"button\" must be a whole number 0..4"},
      {"TouchWithoutPosition", R"([{"frame": 0, "event": "touchDown", "finger": 0, "x": 3}])", "entry 0: needs \"y\""},
      {"HugeCoordinate", R"([{"frame": 0, "event": "pointerMove", "x": 1e300, "y": 0}])",
       "entry 0: \"x\" must be within -1000000..1000000"},
      {"NegativeFrame", R"([{"frame": -1, "event": "quit"}])", "entry 0: \"frame\" must be a whole number 0..1000000000"},
      {"LateInitial",
       R"([{"frame": 0, "event": "quit"}, {"frame": 0, "initial": true, "event": "keyDown", "key": "A"}])",
       "entry 1: an \"initial\" entry must come before every other entry"},
      {"FrameTimeWithTimeStamp", R"([{"time": 0, "event": "frameTime", "seconds": 0.02}])",
       "entry 0: \"frameTime\" needs a \"frame\" stamp"},
      {"FrameTimeNegative", R"([{"frame": 0, "event": "frameTime", "seconds": -0.01}])",
       "entry 0: \"seconds\" must be a number 0..10"},
      {"FrameTimeMissingSeconds", R"([{"frame": 0, "event": "frameTime"}])", "entry 0: \"seconds\" must be a number 0..10"},
      {"FrameTimeTwice",
       R"([{"frame": 3, "event": "frameTime", "seconds": 0.02}, {"frame": 3, "event": "frameTime", "seconds": 0.03}])",
       "entry 1: a second \"frameTime\" for frame 3"},
      {"FrameTimeOutOfOrder",
       R"([{"frame": 5, "event": "frameTime", "seconds": 0.02}, {"frame": 4, "event": "keyDown", "key": "A"}])",
       "entry 1: frame 4 comes after frame 5 (entries must be in order)"},
      {"ClockNotInitial", R"([{"frame": 0, "event": "clock", "timeScale": 1, "fixedStep": 0.02, "fixedOwed": 0}])",
       "entry 0: a \"clock\" entry must be \"initial\""},
      {"ClockWithoutStep", R"([{"frame": 0, "initial": true, "event": "clock", "timeScale": 1, "fixedStep": 0, "fixedOwed": 0}])",
       "entry 0: \"fixedStep\" must be a number above 0, at most 1"},
      {"ClockTwice",
       R"([{"frame": 0, "initial": true, "event": "clock", "timeScale": 1, "fixedStep": 0.02, "fixedOwed": 0},
           {"frame": 0, "initial": true, "event": "clock", "timeScale": 1, "fixedStep": 0.02, "fixedOwed": 0}])",
       "entry 1: a second \"clock\" entry"},
      {"InitialAfterFrameTime",
       R"([{"frame": 0, "event": "frameTime", "seconds": 0.02}, {"frame": 0, "initial": true, "event": "quit"}])",
       "entry 1: an \"initial\" entry must come before every other entry"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.label);
    // The fixture's log outlives a single case, so without this the count of exactly one entry
    // below would fail from the second case on.
    rt_.log().Clear();
    std::string file = Write(std::string(c.label) + ".json", c.text);
    EXPECT_FALSE(input_.LoadReplay(file));
    // This has to be an ASSERT: with an empty log, taking element 0 below would read out of range.
    ASSERT_EQ(rt_.log().Entries().size(), 1u);
    const auto& line = rt_.log().Entries()[0];
    EXPECT_EQ(line.level, common::LogLevel::Error);
    // rfind with position 0 can match only at the start, which makes this a prefix test. Together
    // with the suffix test below it leaves room for extra parser detail between the reason and the
    // ending.
    EXPECT_EQ(line.text.rfind(file + ": " + c.reason, 0), 0u) << line.text;
    EXPECT_TRUE(line.text.ends_with("; replay refused")) << line.text;
    EXPECT_FALSE(input_.replayActive());
  }
}

TEST_F(ReplayTest, MissingFileIsRefused) {
  EXPECT_FALSE(input_.LoadReplay(Path("absent.json")));
  EXPECT_TRUE(rt_.log().Contains(common::LogLevel::Error, Path("absent.json") + ": cannot be read; replay refused"));
}

TEST_F(ReplayTest, RefusedFileLeavesTheRunningReplayAlone) {
  ASSERT_TRUE(input_.LoadReplay(Write("good.json", R"([{"frame": 1, "event": "keyDown", "key": "Q"}])")));
  // The second entry point for trouble is a load while another replay runs: the new file must be
  // judged completely before the current script is touched. Had the good one been dropped, Q would
  // never be pressed below.
  EXPECT_FALSE(input_.LoadReplay(Write("bad.json", R"([{"frame": 0, "event": "keyDown", "key": "Nope"}])")));
  // The first tick is replay frame 0, which has no entry, and the second is frame 1, where Q goes
  // down. KeyPressed is true just for the frame of the press, so exactly two ticks are needed.
  Tick();
  Tick();
  EXPECT_TRUE(input_.KeyPressed(Key::Q));
  EXPECT_TRUE(input_.replayFinished());
}

TEST_F(ReplayTest, FrameStampsCountFromTheFirstFrameAfterLoading) {
  Tick();  // frames before the replay do not count
  ASSERT_TRUE(input_.LoadReplay(Write("frames.json", R"([
    {"frame": 0, "event": "pointerMove", "x": 50, "y": 60},
    {"frame": 2, "event": "buttonDown", "button": 0},
    {"frame": 3, "event": "buttonUp", "button": 0},
    {"frame": 3, "event": "touchDown", "finger": 4, "x": 7, "y": 8}
  ])")));
  // This tick is replay frame 0, although the runtime has already run one frame. The pointer had
  // not moved before, so the motion equals the new position, (50, 60).
  Tick();
  EXPECT_EQ(input_.pointerPosition(), common::Vector2(50, 60));
  EXPECT_EQ(input_.pointerDelta(), common::Vector2(50, 60)) << "without dx/dy the motion is the distance moved";
  Tick();
  EXPECT_FALSE(input_.PointerHeld(0));
  Tick();
  EXPECT_TRUE(input_.PointerPressed(0));
  // Frame 3 releases the button and puts a finger down, in file order. Pointer 0 is driven by both
  // the mouse button and the touch, so one frame reports a release and a new press, and ends with
  // the pointer held.
  Tick();
  EXPECT_TRUE(input_.PointerReleased(0));
  EXPECT_TRUE(input_.PointerPressed(0)) << "the mouse let go, so the finger that touched after it presses again";
  EXPECT_TRUE(input_.PointerHeld(0));
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).fingerId, 4);
  EXPECT_TRUE(input_.replayFinished());
  EXPECT_TRUE(rt_.log().Contains(common::LogLevel::Info, "Input replay: " + Path("frames.json") + " finished at frame 3"));
}

TEST_F(ReplayTest, TimeStampsApplyInTheFirstFrameAtOrAfterTheirTime) {
  ASSERT_TRUE(input_.LoadReplay(Write("times.json", R"([
    {"time": 0, "event": "keyDown", "key": "Space"},
    {"time": 0.5, "event": "keyUp", "key": "Space"}
  ])")));
  // -1 stands for "never happened". The loop overwrites the value on each hit, so a press or
  // release reported again in a later frame would also fail the checks, not just one that came at
  // the wrong time.
  int pressedAt = -1, releasedAt = -1;
  for (int f = 0; f < 40; ++f) {
    Tick();
    if (input_.KeyPressed(Key::Space)) pressedAt = f;
    if (input_.KeyReleased(Key::Space)) releasedAt = f;
  }
  EXPECT_EQ(pressedAt, 0);
  EXPECT_EQ(releasedAt, 30);  // 30 frames of 1/60 s
}

// A play session with what tends to go wrong: taps inside one frame, two fingers where the
// first lifts, key chords, motion and wheel, the virtual axes in between.
std::vector<std::vector<InputEvent>> Session() {
  using V = common::Vector2;
  // Frames left unset stay empty. They matter as much as the filled ones: held keys, resting
  // fingers and the smoothed axes must also match in frames without events, including the 18 after
  // the last event in frame 21.
  std::vector<std::vector<InputEvent>> f(40);
  f[1] = {InputEvent::KeyDown(Key::W), InputEvent::PointerMove({100, 100}, {3, 4})};
  f[2] = {InputEvent::KeyDown(Key::D), InputEvent::Wheel({0, -1.5f})};
  f[3] = {InputEvent::ButtonDown(0), InputEvent::ButtonUp(0)};
  f[5] = {InputEvent::TouchDown(0, V(10.25f, 20.5f))};
  f[6] = {InputEvent::TouchDown(1, V(300, 200)), InputEvent::TouchMove(0, V(12, 21))};
  f[8] = {InputEvent::TouchUp(0, V(12, 22)), InputEvent::KeyDown(Key::A)};
  f[9] = {InputEvent::TouchMove(1, V(280.125f, 190)), InputEvent::KeyUp(Key::W)};
  f[12] = {InputEvent::TouchCancel(1), InputEvent::TouchDown(2, V(5, 5)), InputEvent::TouchUp(2, V(5, 5))};
  f[15] = {InputEvent::KeyUp(Key::D), InputEvent::KeyUp(Key::A), InputEvent::KeyDown(Key::Mouse1)};
  f[20] = {InputEvent::Focus(false)};
  f[21] = {InputEvent::Focus(true), InputEvent::KeyDown(Key::Escape)};
  return f;
}

TEST_F(ReplayTest, ReplayOfARecordedSessionReproducesEveryFrame) {
  auto session = Session();
  // The result is not checked here because StopRecording returns false when no recording was
  // started, so the ASSERT further down catches that failure too.
  input_.StartRecording(Path("session.json"));
  std::vector<std::string> live;
  for (const auto& events : session) {
    Tick(events);
    live.push_back(Snapshot(input_));
  }
  ASSERT_TRUE(input_.StopRecording());
  // The session holds 22 events, so with the opening pointer position the log line must say 23
  // events over 40 frames.
  std::size_t events = 1;  // where the pointer was when the recording began
  for (const auto& frame : session) events += frame.size();
  EXPECT_TRUE(rt_.log().Contains(common::LogLevel::Info, "Input recording saved: " + Path("session.json") + " (" +
                                                             std::to_string(events) + " events over 40 frames)"));

  // A separate runtime starts with no keys, fingers or pointer motion left over from the live run,
  // so a match can come only from what the file holds.
  engine::Runtime again(test_support::CapturedLog());
  auto& replayed = engine::input::InstallInput(again, engine::input::InputSourceKind::Replay);
  ASSERT_TRUE(replayed.LoadReplay(Path("session.json")));
  for (std::size_t f = 0; f < session.size(); ++f) {
    again.Tick(kFrame);
    EXPECT_EQ(Snapshot(replayed), live[f]) << "frame " << f;
  }
}

// Live frames are never the same length, and the smoothed axes (like the game's timers and
// physics steps) follow the frame lengths, so a recording keeps them and the replay uses them.
TEST_F(ReplayTest, RecordingKeepsEachFrameLengthAndTheReplayRunsAtIt) {
  auto session = Session();
  // Several of these have no short decimal form, so the exact comparison below also demands that
  // the file keeps enough digits to restore the same float. The seven values repeat over the 40
  // frames: frame 7 uses 1/60 again.
  const float lengths[] = {1.0f / 60, 1.0f / 23, 0.0041f, 0.05f, 1.0f / 144, 0.2f, 0.0125f};
  auto length = [&](std::size_t f) { return lengths[f % std::size(lengths)]; };
  input_.StartRecording(Path("paced.json"));
  std::vector<std::string> live;
  for (std::size_t f = 0; f < session.size(); ++f) {
    for (const auto& e : session[f]) input_.Queue(e);
    rt_.Tick(length(f));
    // The running clock is added to the snapshot so that a wrong frame length shows up even in
    // frames where the input state would look the same.
    live.push_back(Snapshot(input_) + " t=" + std::to_string(rt_.time().unscaledTime()));
  }
  ASSERT_TRUE(input_.StopRecording());

  engine::Runtime again(test_support::CapturedLog());
  auto& replayed = engine::input::InstallInput(again, engine::input::InputSourceKind::Replay);
  ASSERT_TRUE(replayed.LoadReplay(Path("paced.json")));
  for (std::size_t f = 0; f < session.size(); ++f) {
    // The length is asked for before the tick, since it describes the frame about to run and the
    // caller has to pass it to Tick. Asking after the tick would give the next frame's length.
    std::optional<float> dt = replayed.ReplayFrameTime();
    ASSERT_TRUE(dt.has_value()) << "frame " << f;
    EXPECT_EQ(*dt, length(f)) << "frame " << f;
    again.Tick(*dt);
    EXPECT_EQ(Snapshot(replayed) + " t=" + std::to_string(again.time().unscaledTime()), live[f]) << "frame " << f;
  }
  EXPECT_FALSE(replayed.ReplayFrameTime().has_value()) << "past the recording the runner's own length applies";
}

// Makes fixed steps visible to the test by counting them, and can start a recording from within a
// frame, when that frame's clock has already been advanced.
class StepCounter : public engine::Component {
 public:
  int steps = 0;
  std::string* startRecordingInto = nullptr;  // set: starts a recording from inside a frame
  void OnFixedStep() override { ++steps; }
  void OnFrame() override {
    if (!startRecordingInto) return;
    runtime().Service<engine::input::Input>()->StartRecording(*startRecordingInto);
    // Cleared after use so that the recording starts once; otherwise the next frame would call
    // StartRecording again over the running one.
    startRecordingInto = nullptr;
  }
};

// A recording made in the middle of play starts with part of a fixed step owed, and maybe with
// slow motion on; the replay starts from that clock, so its fixed steps fall in the same frames.
TEST_F(ReplayTest, RecordingStartsFromTheClockAsItStoodSoFixedStepsFallInTheSameFrames) {
  for (bool insideAFrame : {false, true}) {
    SCOPED_TRACE(insideAFrame ? "started inside a frame" : "started between frames");
    engine::Runtime live(test_support::CapturedLog());
    auto& in = engine::input::InstallInput(live, engine::input::InputSourceKind::Replay);
    auto* counter = live.CreateObject("counter")->AddComponent<StepCounter>();
    live.time().SetTimeScale(0.5f);
    live.time().SetFixedDeltaTime(0.01f);
    // At half speed these frames bring 0.0065, 0.0145 and 0.0035 s of game time, 0.0245 s
    // together. That is two fixed steps of 0.01 s with about 0.0045 s left owed, so the recording
    // starts between steps.
    for (float dt : {0.013f, 0.029f, 0.007f}) live.Tick(dt);
    std::string file = Path(insideAFrame ? "clock-inside.json" : "clock-between.json");
    if (insideAFrame) {
      // The component keeps a pointer to this local string, which is still alive during the Tick
      // below where it is read. The frame that starts the recording is not part of it: recorded
      // frame 0 is the first tick of the loop further down.
      counter->startRecordingInto = &file;
      live.Tick(0.011f);
    } else {
      ASSERT_TRUE(in.StartRecording(file));
    }
    ASSERT_TRUE(in.recording());
    // Read after the recording has started and before its first frame, so this is the value the
    // file must carry. It is compared exactly after loading, which needs a full-precision double
    // in the file.
    const double owed = live.time().fixedAccumulator();
    ASSERT_GT(owed, 0.0) << "the case needs part of a step owed";

    const float lengths[] = {0.017f, 0.003f, 0.041f, 0.016f, 0.009f, 0.033f, 0.012f, 0.02f};
    std::vector<std::string> liveFrames;
    for (std::size_t f = 0; f < std::size(lengths); ++f) {
      // A change of time scale during the recording is not stored; the file holds just the clock
      // at its start. The replay loop therefore repeats the change at the same frame, and without
      // that the step counts would part from frame 3 on.
      if (f == 3) live.time().SetTimeScale(1.0f);
      counter->steps = 0;
      live.Tick(lengths[f]);
      liveFrames.push_back(std::to_string(counter->steps) + " steps, owed " +
                           std::to_string(live.time().fixedAccumulator()));
    }
    ASSERT_TRUE(in.StopRecording());

    engine::Runtime again(test_support::CapturedLog());
    auto& replayed = engine::input::InstallInput(again, engine::input::InputSourceKind::Replay);
    auto* counted = again.CreateObject("counter")->AddComponent<StepCounter>();
    ASSERT_TRUE(replayed.LoadReplay(file));
    // No tick has run yet, so these three checks show that LoadReplay itself sets the clock.
    // Waiting for the first frame would be too late, as that frame's fixed steps already depend on
    // it.
    EXPECT_EQ(again.time().timeScale(), 0.5f);
    EXPECT_EQ(again.time().fixedDeltaTime(), 0.01f);
    EXPECT_EQ(again.time().fixedAccumulator(), owed);
    for (std::size_t f = 0; f < liveFrames.size(); ++f) {
      if (f == 3) again.time().SetTimeScale(1.0f);  // what the game did live, it does again
      counted->steps = 0;
      // The dereference relies on the recording holding a length for each of these frames.
      // ReplayFrameTime returns an empty optional past the end.
      again.Tick(*replayed.ReplayFrameTime());
      EXPECT_EQ(std::to_string(counted->steps) + " steps, owed " + std::to_string(again.time().fixedAccumulator()),
                liveFrames[f])
          << "frame " << f;
    }
  }
}

TEST_F(ReplayTest, RecordingStartedWhileKeysAndFingersAreHeldReplaysThemAsHeld) {
  Tick({InputEvent::KeyDown(Key::W), InputEvent::TouchDown(0, {40, 40}), InputEvent::ButtonDown(1),
        InputEvent::PointerMove({9, 9}, {9, 9})});
  for (int i = 0; i < 40; ++i) Tick();  // the "Vertical" axis settles at 1
  input_.StartRecording(Path("held.json"));
  // The first frame is deliberately empty: whatever is held in it can come only from the state
  // saved at the start of the recording. The later frames then move and release what was held,
  // which works only if the replay knows about it.
  std::vector<std::vector<InputEvent>> later = {
      {}, {InputEvent::TouchMove(0, {44, 41})}, {InputEvent::KeyUp(Key::W)}, {InputEvent::TouchUp(0, {44, 41})}, {}};
  std::vector<std::string> live;
  for (const auto& events : later) {
    Tick(events);
    // The false leaves the smoothed axes out of the snapshot. Live, "Vertical" has already settled
    // at 1, while the replay has to ramp it up from rest, so including them would make the first
    // frames differ.
    live.push_back(Snapshot(input_, false));
  }
  ASSERT_TRUE(input_.StopRecording());

  engine::Runtime again(test_support::CapturedLog());
  auto& replayed = engine::input::InstallInput(again, engine::input::InputSourceKind::Replay);
  ASSERT_TRUE(replayed.LoadReplay(Path("held.json")));
  for (std::size_t f = 0; f < later.size(); ++f) {
    again.Tick(kFrame);
    if (f == 0) {
      // State from "initial" entries must appear as held without the edge that normally comes with
      // it. A false press here would make game code react to a key that went down before the
      // recording. The finger likewise shows as Stationary, not as newly down.
      EXPECT_TRUE(replayed.KeyHeld(Key::W));
      EXPECT_FALSE(replayed.KeyPressed(Key::W)) << "already held is not a press";
      EXPECT_TRUE(replayed.PointerHeld(0));
      EXPECT_FALSE(replayed.PointerPressed(0));
      ASSERT_EQ(replayed.touchCount(), 1);
      EXPECT_EQ(replayed.touch(0).phase, TouchPhase::Stationary);
    }
    // The smoothed axes start from rest in a replay; everything else matches.
    EXPECT_EQ(Snapshot(replayed, false), live[f]) << "frame " << f;
  }
}

TEST_F(ReplayTest, ATinyFixedStepInAReplayFinishesInBoundedTime) {
  // Once this hung for good: the fixed-step loop never caught up with a step of a microsecond.
  ASSERT_TRUE(input_.LoadReplay(Write("tiny.json",
      R"([{"frame":0,"initial":true,"event":"clock","timeScale":1,"fixedStep":0.000001,"fixedOwed":0}])")));
  // The parser accepts any step above 0, so the small value gets through loading and is raised to
  // the minimum when the clock is set. At one microsecond, a single 1/60 s frame would need about
  // 16,667 steps.
  EXPECT_FLOAT_EQ(rt_.time().fixedDeltaTime(), engine::Time::kMinFixedStep);
  for (int i = 0; i < 60; ++i) Tick();
  // Sixty frames make one second. Fixed time must keep up with it to within 0.01 s, so the larger
  // step may not be paid for by losing time.
  EXPECT_NEAR(rt_.time().fixedTime(), 60 * kFrame, 0.01);
}

TEST_F(ReplayTest, RecordingThatCannotBeWrittenSaysSo) {
  // The parent folder does not exist and is not created, so the failure is reported when the
  // recording starts, not after a whole session has been played.
  EXPECT_FALSE(input_.StartRecording(Path("no-such-folder/rec.json")));
  EXPECT_TRUE(rt_.log().Contains(common::LogLevel::Error,
                                 Path("no-such-folder/rec.json") + ": cannot write the input recording"));
  EXPECT_FALSE(input_.recording());
  // Play goes on normally after the failed start. StopRecording then returns false because there
  // is nothing to finish.
  Tick({InputEvent::KeyDown(Key::A)});
  EXPECT_FALSE(input_.StopRecording());
}

TEST_F(ReplayTest, UnfinishedRecordingLeavesAnEarlierFileAsItWas) {
  const std::string file = Write("kept.json", R"([{"frame": 0, "event": "quit"}])");
  {
    // The inner scope sets when this runtime is destroyed. No StopRecording is called, so its end
    // is what completes the file.
    engine::Runtime other(test_support::CapturedLog());
    auto& in = engine::input::InstallInput(other, engine::input::InputSourceKind::Replay);
    ASSERT_TRUE(in.StartRecording(file));
    in.Queue(InputEvent::KeyDown(Key::A));
    other.Tick(kFrame);
    // While recording, the data goes to a temporary next to the target, and the old file stays
    // readable with its single event. The target is replaced when the recording finishes, so an
    // interrupted one does not cost the earlier file.
    EXPECT_TRUE(test_support::HasTemporary(file));
    EXPECT_EQ(engine::input::LoadReplayFile(file, other.log())->events.size(), 1u);
  }  // going away finishes the recording
  auto done = engine::input::LoadReplayFile(file, rt_.log());
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->events.size(), 2u);  // the pointer where it was, then the key
  EXPECT_FALSE(test_support::HasTemporary(file));
}

TEST_F(ReplayTest, WrittenScriptParsesBackToTheSameEvents) {
  engine::input::ReplayScript script;
  // Appends an ordinary, frame-stamped entry. Callers must add frames in rising order, because the
  // parser refuses a file whose stamps go backwards.
  auto add = [&](int64_t frame, InputEvent e) { script.events.push_back({frame, -1.0, false, e}); };
  add(0, InputEvent::PointerMove({1.1f, 2.2f}, {0.3f, -0.7f}));
  add(0, InputEvent::KeyDown(Key::PageUp));
  add(3, InputEvent::Wheel({0.25f, -3}));
  add(3, InputEvent::TouchDown(17, {0.1f, 1e5f}));
  add(7, InputEvent::TouchCancel(17));
  add(9, InputEvent::Focus(false));
  add(9, InputEvent::QuitRequest());
  // Has to go to the front: an "initial" entry after any other one is refused when the text is
  // parsed back.
  script.events.insert(script.events.begin(), {0, -1.0, true, InputEvent::KeyDown(Key::LeftShift)});
  // Covers the awkward cases: a value with no finite decimal form (1/3), gaps at frames such as 2,
  // frame 8 without an event of its own, frame 12 after the last event, and a length of 0, the
  // lowest the parser takes.
  script.frameTimes = {{0, 0.016f}, {1, 1.0f / 3}, {3, 0.0071f}, {8, 0.25f}, {12, 0.0f}};
  script.clock = engine::input::ReplayClock{0.25f, 0.0025f, 0.00123456789};
  // The round trip stays in memory; "mem" takes the place of the file name in error messages.
  auto back = engine::input::ParseReplay(engine::input::WriteReplay(script), "mem", rt_.log());
  ASSERT_TRUE(back.has_value()) << rt_.log().Entries().back().text;
  ASSERT_EQ(back->events.size(), script.events.size());
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    // Comparisons are exact, not approximate: a replay reproduces a session only if the numbers
    // come back as the same floats, so the writer may not round them.
    EXPECT_EQ(back->events[i].frame, script.events[i].frame) << i;
    EXPECT_EQ(back->events[i].initial, script.events[i].initial) << i;
    EXPECT_EQ(back->events[i].event, script.events[i].event) << i;
  }
  ASSERT_EQ(back->frameTimes.size(), script.frameTimes.size());
  for (std::size_t i = 0; i < script.frameTimes.size(); ++i) {
    EXPECT_EQ(back->frameTimes[i].frame, script.frameTimes[i].frame) << i;
    EXPECT_EQ(back->frameTimes[i].seconds, script.frameTimes[i].seconds) << i;
  }
  ASSERT_TRUE(back->clock.has_value());
  EXPECT_EQ(back->clock->timeScale, 0.25f);
  EXPECT_EQ(back->clock->fixedStep, 0.0025f);
  EXPECT_EQ(back->clock->fixedOwed, 0.00123456789);
  EXPECT_EQ(back->FrameTime(3), 0.0071f);
  // A lookup matches the exact frame. A gap does not borrow the length of frame 1 or 3, and frames
  // past the last stored one give nothing, which leaves the choice of length to the caller.
  EXPECT_FALSE(back->FrameTime(2).has_value());
  EXPECT_FALSE(back->FrameTime(13).has_value());
}

}  // namespace
