/*
 * Checks how queued input events turn into the state a frame can read: keys, pointer buttons,
 * virtual buttons, axes and touches. Tick queues its events and runs one frame of 1/60 second; the
 * tests then read the state, often once in the frame of a change and again in the next. Presses
 * and releases last one frame, while a hold lasts until the release. The ConfigTest cases build
 * their own runtime over a temporary folder and check which entries of an input configuration are
 * accepted and what is logged for the rest.
 */
#include <filesystem>
#include <fstream>

#include "InputFixture.h"

#include "common/TestRuntime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/PointerPress.h"

using namespace inputtest;
using engine::input::InputEvent;
using engine::input::Key;
using engine::input::TouchPhase;

namespace {

using Vec = common::Vector2;

// One way of pressing the primary control, and how a frame reads it.
struct PressCase {
  const char* name;
  InputEvent down;
  InputEvent up;
};

void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

// Runs each body once per device listed in the Devices suite below, so the three ways of pressing
// have to read alike.
class PressTest : public InputTest, public testing::WithParamInterface<PressCase> {};

// Each way of pressing is read as the key, the pointer button or the virtual button it drives.
bool Pressed(engine::input::Input& in) { return in.PointerPressed(0) && in.KeyPressed(Key::Mouse0) && in.ButtonPressed("Fire1"); }
// Reads the key by its name, where the two neighbours use the enum value, so both lookups are
// exercised.
bool Held(engine::input::Input& in) { return in.PointerHeld(0) && in.KeyHeld("Mouse 0") && in.ButtonHeld("Fire1"); }
bool Released(engine::input::Input& in) { return in.PointerReleased(0) && in.KeyReleased(Key::Mouse0) && in.ButtonReleased("Fire1"); }
bool Nothing(engine::input::Input& in) {
  return !in.PointerPressed(0) && !in.PointerHeld(0) && !in.PointerReleased(0) && !in.ButtonPressed("Fire1") &&
         !in.ButtonHeld("Fire1") && !in.ButtonReleased("Fire1");
}

// The shared press tests that every subsystem's components use read the same.
TEST_P(PressTest, PressIsTrueInExactlyOneFrameAndAHoldFiresNothingMore) {
  using engine::input::PrimaryPointerHeld;
  using engine::input::PrimaryPointerPressed;
  using engine::input::PrimaryPointerReleased;
  Tick({GetParam().down});
  EXPECT_TRUE(Pressed(input_));
  EXPECT_TRUE(Held(input_));
  EXPECT_TRUE(PrimaryPointerPressed(rt_) && PrimaryPointerHeld(rt_) && !PrimaryPointerReleased(rt_));
  for (int f = 0; f < 5; ++f) {
    Tick();
    EXPECT_FALSE(input_.PointerPressed(0)) << "frame " << f;
    EXPECT_FALSE(input_.ButtonPressed("Fire1")) << "frame " << f;
    EXPECT_TRUE(Held(input_)) << "frame " << f;
    EXPECT_TRUE(!PrimaryPointerPressed(rt_) && PrimaryPointerHeld(rt_)) << "frame " << f;
  }
  Tick({GetParam().up});
  EXPECT_TRUE(Released(input_));
  EXPECT_FALSE(input_.PointerHeld(0));
  EXPECT_TRUE(PrimaryPointerReleased(rt_) && !PrimaryPointerHeld(rt_));
  Tick();
  EXPECT_TRUE(Nothing(input_));
  EXPECT_FALSE(PrimaryPointerPressed(rt_) || PrimaryPointerHeld(rt_) || PrimaryPointerReleased(rt_));
}

TEST(PointerPress, ARuntimeWithoutInputReadsNothingPressed) {
  // InstallInput is never called on this runtime, so the helpers have to answer false with no
  // service to ask.
  engine::Runtime bare(test_support::CapturedLog(""));
  bare.Tick(kFrame);
  EXPECT_FALSE(engine::input::PrimaryPointerPressed(bare) || engine::input::PrimaryPointerHeld(bare) ||
               engine::input::PrimaryPointerReleased(bare));
}

TEST_P(PressTest, PressAndReleaseBetweenTwoFramesStillCountsAsAPress) {
  // Both edges arrive before the frame reads anything. Looking only at the final state would lose
  // the tap, so the press has to be kept as an edge of its own.
  Tick({GetParam().down, GetParam().up});
  EXPECT_TRUE(input_.PointerPressed(0));
  EXPECT_TRUE(input_.ButtonPressed("Fire1"));
  Tick();
  Tick();
  EXPECT_TRUE(Nothing(input_));
  EXPECT_TRUE(input_.touches().empty());
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores. The finger has to reach pointer button 0 and Fire1 like the mouse does, since the
// same assertions read it.
INSTANTIATE_TEST_SUITE_P(
    Devices, PressTest,
    testing::Values(PressCase{"MouseButton", InputEvent::ButtonDown(0), InputEvent::ButtonUp(0)},
                    PressCase{"MouseKey", InputEvent::KeyDown(Key::Mouse0), InputEvent::KeyUp(Key::Mouse0)},
                    PressCase{"FirstFinger", InputEvent::TouchDown(0, {10, 20}), InputEvent::TouchUp(0, {10, 20})}),
    [](const testing::TestParamInfo<PressCase>& p) { return std::string(p.param.name); });

using KeyTest = InputTest;

TEST_F(KeyTest, KeyPressAndReleaseInOneFrameReadsPressedAndReleasedButNotHeld) {
  // The last event decides the hold, while press and release are remembered for this one frame
  // whatever follows them.
  Tick({InputEvent::KeyDown(Key::Space), InputEvent::KeyUp(Key::Space)});
  EXPECT_TRUE(input_.KeyPressed(Key::Space));
  EXPECT_TRUE(input_.KeyReleased(Key::Space));
  EXPECT_FALSE(input_.KeyHeld(Key::Space));
  EXPECT_TRUE(input_.ButtonPressed("Jump"));
  Tick();
  EXPECT_FALSE(input_.KeyPressed(Key::Space));
  EXPECT_FALSE(input_.KeyReleased(Key::Space));
  EXPECT_FALSE(input_.ButtonPressed("Jump"));
}

TEST_F(KeyTest, ReleaseThenPressInOneFrameIsANewPressOfAHeldKey) {
  Tick({InputEvent::KeyDown(Key::E)});
  // The same two kinds of event in the other order: the key ends up down, so all three readings
  // are true at once.
  Tick({InputEvent::KeyUp(Key::E), InputEvent::KeyDown(Key::E)});
  EXPECT_TRUE(input_.KeyPressed("E"));
  EXPECT_TRUE(input_.KeyReleased("E"));
  EXPECT_TRUE(input_.KeyHeld("E"));
}

TEST_F(KeyTest, MouseAndFingerHoldingButtonZeroTogetherMakeOnePressAndOneRelease) {
  Tick({InputEvent::ButtonDown(0)});
  // The button is held as long as either source holds it. The finger joins a button that is
  // already down, so there is no second press; the mouse lets go while the finger stays, so there
  // is no release until the finger lifts.
  Tick({InputEvent::TouchDown(0, {5, 5})});
  EXPECT_FALSE(input_.PointerPressed(0));
  Tick({InputEvent::ButtonUp(0)});
  EXPECT_FALSE(input_.PointerReleased(0));
  EXPECT_TRUE(input_.PointerHeld(0));
  Tick({InputEvent::TouchUp(0, {5, 5})});
  EXPECT_TRUE(input_.PointerReleased(0));
}

TEST_F(KeyTest, KeyNamesAreCaseInsensitiveAndArrowsHaveShortNames) {
  Tick({InputEvent::KeyDown(Key::LeftArrow), InputEvent::KeyDown(Key::Return)});
  EXPECT_TRUE(input_.KeyHeld("Left Arrow"));
  EXPECT_TRUE(input_.KeyHeld("left"));
  EXPECT_TRUE(input_.KeyHeld("return"));
  EXPECT_TRUE(input_.AnyKeyPressed());
  EXPECT_FALSE(input_.KeyHeld("Right"));
}

using TouchTest = InputTest;

TEST_F(TouchTest, PhasesAcrossFrames) {
  Tick({InputEvent::TouchDown(3, {100, 50})});
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).fingerId, 3);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(0, 0));

  Tick();
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Stationary);

  // Two moves in one frame add up: from (100, 50) to (110, 58) is (10, 8), where the last step
  // alone would be (6, 5).
  Tick({InputEvent::TouchMove(3, {104, 53}), InputEvent::TouchMove(3, {110, 58})});
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.touch(0).position, Vec(110, 58));
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(10, 8)) << "movement since the last frame, not the last event";

  Tick({InputEvent::TouchMove(3, {110, 58})});
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Stationary) << "a move to the same place is not a move";
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(0, 0));

  Tick({InputEvent::TouchUp(3, {112, 58})});
  // A lifted finger stays in the list for the frame that reports Ended, with its last movement:
  // 112 - 110 = 2.
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(2, 0));

  Tick();
  EXPECT_EQ(input_.touchCount(), 0);
}

TEST_F(TouchTest, CancelledTouchEndsWithCanceledAndReleasesThePointer) {
  Tick({InputEvent::TouchDown(0, {1, 1})});
  Tick({InputEvent::TouchCancel(0)});
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(input_.PointerReleased(0));
  Tick();
  EXPECT_EQ(input_.touchCount(), 0);
}

TEST_F(TouchTest, WhenTheFirstOfTwoFingersLiftsTheOtherIsIndexZeroNextFrame) {
  Tick({InputEvent::TouchDown(0, {10, 10})});
  Tick({InputEvent::TouchDown(1, {200, 200})});
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.touch(1).fingerId, 1);
  EXPECT_EQ(input_.touch(1).phase, TouchPhase::Began);

  Tick({InputEvent::TouchUp(0, {10, 10})});
  ASSERT_EQ(input_.touchCount(), 2);
  // Finger 0 keeps its place while it reports Ended, so finger 1 is still at index 1 in this frame
  // and moves up only in the next.
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.touch(1).phase, TouchPhase::Stationary);
  EXPECT_TRUE(input_.PointerReleased(0)) << "the first finger held the primary button";

  Tick({InputEvent::TouchMove(1, {190, 200})});
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).fingerId, 1);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(-10, 0));
  EXPECT_FALSE(input_.PointerHeld(0)) << "a finger left over from a gesture is not a new press";
}

TEST_F(TouchTest, FirstFingerDrivesThePointerPositionAndMotion) {
  Tick({InputEvent::TouchDown(0, {30, 40})});
  EXPECT_EQ(input_.pointerPosition(), Vec(30, 40));
  // The second finger lands far away in the same frame, which would throw the pointer to (500,
  // 500) if any finger could move it.
  Tick({InputEvent::TouchDown(1, {500, 500}), InputEvent::TouchMove(0, {35, 38})});
  EXPECT_EQ(input_.pointerPosition(), Vec(35, 38)) << "only the primary finger moves the pointer";
  EXPECT_EQ(input_.pointerDelta(), Vec(5, -2));
  EXPECT_FLOAT_EQ(input_.Axis("Mouse X"), 0.5f);
  EXPECT_FLOAT_EQ(input_.Axis("Mouse Y"), -0.2f);
}

TEST_F(TouchTest, TouchIndexOutOfRangeReadsAsCancelledAndIsLoggedOnce) {
  Tick();
  // Index 0 is asked twice and -1 once. A warning is given once for each index, so the total below
  // is 2.
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input_.touch(-1).phase, TouchPhase::Canceled);
  EXPECT_EQ(rt_.log().Count("Input: touch index \"0\" is not known; it reads as a cancelled touch"), 1);
  EXPECT_EQ(rt_.log().CountLevel(common::LogLevel::Warning), 2);
}

using AxisTest = InputTest;

TEST_F(AxisTest, RawAxesFromKeysWithOppositeKeysCancelling) {
  struct Case {
    std::vector<Key> held;
    float horizontal, vertical;
  };
  // Each side counts once however many of its keys are down. S with Up Arrow and W gives 1 - 1 =
  // 0, where adding up single keys would give 1.
  const Case cases[] = {
      {{}, 0, 0},
      {{Key::A}, -1, 0},
      {{Key::D}, 1, 0},
      {{Key::LeftArrow}, -1, 0},
      {{Key::A, Key::D}, 0, 0},
      {{Key::A, Key::RightArrow}, 0, 0},
      {{Key::W, Key::D}, 1, 1},
      {{Key::S, Key::UpArrow, Key::W}, 0, 0},
      {{Key::DownArrow}, 0, -1},
  };
  for (const Case& c : cases) {
    std::vector<InputEvent> down, up;
    for (Key k : c.held) {
      down.push_back(InputEvent::KeyDown(k));
      up.push_back(InputEvent::KeyUp(k));
    }
    Tick(down);
    EXPECT_EQ(input_.AxisRaw("Horizontal"), c.horizontal) << c.held.size() << " keys";
    EXPECT_EQ(input_.AxisRaw("Vertical"), c.vertical) << c.held.size() << " keys";
    Tick(up);
  }
}

TEST_F(AxisTest, SmoothedAxisRampsAtItsSensitivityAndSnapsOnReversal) {
  // The content file sets sensitivity 3 and gravity 3: a full second of holding is plenty.
  Tick({InputEvent::KeyDown(Key::D)});
  // One frame adds 3 / 60 = 0.05, so 20 frames reach the full value. After the 31 run here the
  // axis must have stopped at 1.
  EXPECT_NEAR(input_.Axis("Horizontal"), 3.0f * kFrame, 1e-5f);
  for (int f = 0; f < 30; ++f) Tick();
  EXPECT_FLOAT_EQ(input_.Axis("Horizontal"), 1.0f);
  Tick({InputEvent::KeyDown(Key::A)});
  EXPECT_LT(input_.Axis("Horizontal"), 1.0f) << "both held: back towards rest";
  EXPECT_EQ(input_.AxisRaw("Horizontal"), 0.0f);
  // One frame with both keys held has let the value fall from 1 to about 0.95. Now only A is down,
  // and the axis drops to 0 before it ramps, giving -0.05; a plain ramp would still be near 0.9.
  Tick({InputEvent::KeyUp(Key::D)});
  EXPECT_NEAR(input_.Axis("Horizontal"), -3.0f * kFrame, 1e-5f) << "reversal restarts from 0";
  Tick({InputEvent::KeyUp(Key::A)});
  for (int f = 0; f < 30; ++f) Tick();
  EXPECT_EQ(input_.Axis("Horizontal"), 0.0f);
}

TEST_F(AxisTest, PointerAndWheelAxesAreThisFramesMotionTimesSensitivity) {
  // Motions of one frame are summed and scaled by 0.1: 4 + 10 = 14 gives 1.4, -6 - 10 = -16 gives
  // -1.6 and the wheel's 2 gives 0.2. The position is simply that of the last event.
  Tick({InputEvent::PointerMove({100, 100}, {4, -6}), InputEvent::PointerMove({110, 90}, {10, -10}),
        InputEvent::Wheel({0, 2})});
  EXPECT_FLOAT_EQ(input_.Axis("Mouse X"), 1.4f);
  EXPECT_FLOAT_EQ(input_.Axis("Mouse Y"), -1.6f);
  EXPECT_FLOAT_EQ(input_.Axis("Mouse ScrollWheel"), 0.2f);
  EXPECT_EQ(input_.pointerPosition(), Vec(110, 90));
  // An empty frame brings the motion axes back to 0 at once, but leaves the pointer where it was.
  Tick();
  EXPECT_EQ(input_.Axis("Mouse X"), 0.0f);
  EXPECT_EQ(input_.Axis("Mouse ScrollWheel"), 0.0f);
  EXPECT_EQ(input_.pointerPosition(), Vec(110, 90));
}

TEST_F(AxisTest, UnknownNamesAreLoggedOnceEachAndReadAsNothing) {
  Tick({InputEvent::KeyDown(Key::A)});
  // Each unknown name is asked in three rounds, and two of them through two different calls, yet
  // gives one warning. That makes 4 for axis, button, key and pointer button.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(input_.Axis("Sideways"), 0.0f);
    EXPECT_EQ(input_.AxisRaw("Sideways"), 0.0f);
    EXPECT_FALSE(input_.ButtonPressed("Fire9"));
    EXPECT_FALSE(input_.ButtonHeld("Fire9"));
    EXPECT_FALSE(input_.KeyHeld("Hyper"));
    EXPECT_FALSE(input_.PointerHeld(9));
  }
  EXPECT_EQ(rt_.log().Count("Input: axis \"Sideways\" is not known; it reads as 0"), 1);
  EXPECT_EQ(rt_.log().Count("Input: button \"Fire9\" is not known; it reads as not pressed"), 1);
  EXPECT_EQ(rt_.log().Count("Input: key \"Hyper\" is not known; it reads as not pressed"), 1);
  EXPECT_EQ(rt_.log().Count("Input: pointer button \"9\" is not known; it reads as not pressed"), 1);
  EXPECT_EQ(rt_.log().CountLevel(common::LogLevel::Warning), 4);
}

// Hears the application focus notifications.
class FocusProbe : public engine::Component {
 public:
  std::vector<bool> heard;
  void OnFocus(bool hasFocus) override { heard.push_back(hasFocus); }
};

using FocusTest = InputTest;

TEST_F(FocusTest, LosingFocusReleasesEverythingAndTellsTheGameOnce) {
  auto* probe = rt_.CreateObject("probe")->AddComponent<FocusProbe>();
  Tick({InputEvent::KeyDown(Key::W), InputEvent::TouchDown(0, {1, 1}), InputEvent::ButtonDown(1)});
  // The second loss in the frame finds focus already lost and must not reach the probe; the list
  // below therefore holds a single false.
  Tick({InputEvent::Focus(false), InputEvent::Focus(false)});
  EXPECT_TRUE(input_.KeyReleased(Key::W));
  EXPECT_FALSE(input_.KeyHeld(Key::W));
  EXPECT_TRUE(input_.PointerReleased(0));
  EXPECT_TRUE(input_.PointerReleased(1));
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(input_.AxisRaw("Vertical"), 0.0f);
  Tick({InputEvent::Focus(true)});
  EXPECT_EQ(probe->heard, (std::vector<bool>{false, true}));
  EXPECT_EQ(input_.touchCount(), 0);
}

TEST_F(FocusTest, QuitEventAsksTheRuntimeToStop) {
  Tick({InputEvent::QuitRequest()});
  EXPECT_TRUE(rt_.quitRequested());
}

}  // namespace

namespace {

TEST(KeyNames, EveryKeyHasOneNameThatFindsItAgain) {
  // If two keys shared a name, the lookup could return only one of them, and the round trip would
  // fail for the other.
  for (std::size_t i = 0; i < engine::input::kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    ASSERT_FALSE(engine::input::KeyName(k).empty()) << i;
    EXPECT_EQ(engine::input::KeyFromName(engine::input::KeyName(k)), k) << engine::input::KeyName(k);
  }
  EXPECT_EQ(engine::input::KeyFromName(""), std::nullopt);
  EXPECT_EQ(engine::input::KeyFromName("Mouse 5"), std::nullopt);
}

TEST_F(KeyTest, KeyFieldsInSceneFilesAreKeyNames) {
  using Traits = engine::FieldTraits<Key>;
  auto ctx = engine::ReadContext::Detached(rt_);
  Key k = Key::A;
  EXPECT_TRUE(Traits::Read(engine::Json("mouse 1"), k, ctx));
  EXPECT_EQ(k, Key::Mouse1);
  engine::WriteContext w;
  EXPECT_EQ(Traits::Write(Key::RightArrow, w), engine::Json("Right Arrow"));
  EXPECT_FALSE(Traits::Read(engine::Json("Hyper"), k, ctx));
  EXPECT_EQ(ctx.error, "unknown key \"Hyper\"");
  EXPECT_EQ(k, Key::Mouse1) << "a refused value leaves the field alone";
  // A new context, because ctx still holds the error of the refused name.
  auto ctx2 = engine::ReadContext::Detached(rt_);
  // A number is refused even though it would be a valid position in the key enum.
  EXPECT_FALSE(Traits::Read(engine::Json(3), k, ctx2));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A content folder of its own holding only config/input.json (or nothing).
class ConfigTest : public testing::Test {
 protected:
  // Runs after dir_ is created, since members are initialised before the body. Only folders are
  // made here; a test that writes no config leaves the file missing.
  ConfigTest() {
    fs::create_directories(dir_ / "config");
    fs::create_directories(dir_ / "scenes");
  }
  void WriteConfig(const std::string& text) { dir_.Write("config/input.json", text); }
  std::string ConfigPath() const { return dir_ / "config/input.json"; }

  test_support::TempFolder dir_;
};

TEST_F(ConfigTest, BadEntriesAreLoggedWithFileEntryAndReasonAndTheRestIsUsed) {
  // One axis and one button here are good, the other seven entries are not. A fault costs only its
  // own entry, and the place in the message counts from 0, so /axes/1 is the second axis. For a
  // repeated name the first entry stays: the later Turn and Use are skipped.
  WriteConfig(R"({
    "axes": [
      {"name": "Turn", "source": "keys", "negative": ["Q"], "positive": ["E"]},
      {"name": "Bad", "source": "keys", "positive": ["Hyper"]},
      {"name": "Zoom", "source": "wheel"},
      {"name": "Fast", "source": "keys", "positive": ["F"], "sensitivity": -2},
      {"name": "Turn", "source": "pointerX"}
    ],
    "buttons": [
      {"name": "Use", "keys": ["E", "Mouse 1"]},
      {"name": "Nothing", "keys": []},
      {"keys": ["A"]},
      {"name": "Use", "keys": ["Space"]}
    ]
  })");
  engine::Runtime rt(test_support::CapturedLog(dir_.path()));
  auto& in = engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
  const std::string f = ConfigPath();
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, f + ": /axes/1: unknown key \"Hyper\"; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error,
                                f + ": /axes/2: \"source\" must be keys, pointerX, pointerY, wheelX or wheelY; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, f + ": /axes/3: \"sensitivity\" must be 0..1000000; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, f + ": /buttons/1: \"keys\" must name at least one key; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, f + ": /buttons/2: \"name\" must be a non-empty text; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error,
                                f + ": /axes/4: \"Turn\" is named by an earlier entry; entry skipped"));
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error,
                                f + ": /buttons/3: \"Use\" is named by an earlier entry; entry skipped"));
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 7);
  ASSERT_EQ(in.config().axes.size(), 1u);
  ASSERT_EQ(in.config().buttons.size(), 1u);

  // E is the positive key of Turn and also a key of Use, so one event shows both remaining entries
  // at work.
  in.Queue(InputEvent::KeyDown(Key::E));
  rt.Tick(kFrame);
  EXPECT_EQ(in.AxisRaw("Turn"), 1.0f);
  EXPECT_EQ(in.Axis("Turn"), 1.0f) << "no sensitivity given: the axis jumps";
  EXPECT_TRUE(in.ButtonPressed("Use"));
  in.Queue(InputEvent::ButtonDown(1));
  rt.Tick(kFrame);
  EXPECT_FALSE(in.ButtonPressed("Use")) << "a second key of a held button is no new press";
  EXPECT_TRUE(in.ButtonHeld("Use"));
}

TEST_F(ConfigTest, MissingOrBrokenFileFallsBackToTheBuiltInSet) {
  for (const char* text : {"", "{ not json"}) {
    SCOPED_TRACE(text);
    // An empty text writes no file and so covers the missing one. A file written by one pass stays
    // in the folder, which is why the missing case has to run first.
    if (*text) WriteConfig(text);
    engine::Runtime rt(test_support::CapturedLog(dir_.path()));
    auto& in = engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
    EXPECT_EQ(rt.log().Entries().size(), 1u);
    EXPECT_EQ(rt.log().Entries().at(0).text,
              ConfigPath() + (*text ? ": not a JSON object; built-in axes and buttons used"
                                    : ": input configuration not found; built-in axes and buttons used"));
    in.Queue(InputEvent::KeyDown(Key::Mouse0));
    rt.Tick(kFrame);
    EXPECT_TRUE(in.ButtonPressed("Fire1"));
    EXPECT_TRUE(in.ButtonPressed("Mouse0"));
  }
}

}  // namespace
