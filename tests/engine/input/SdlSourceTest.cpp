// The live source, fed by events pushed into SDL's queue, with a hidden window on the offscreen
// video driver standing in for the renderer's window.
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "InputFixture.h"
#include "common/TestRuntime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/SdlInputSource.h"

using namespace inputtest;
using engine::input::Key;
using engine::input::TouchPhase;

namespace {

using Vec = common::Vector2;
// The position checks below flip y with kHeight - 1, because SDL counts rows down from the top and
// the input service counts up from the bottom: row 20 becomes 480 - 1 - 20 = 459.
constexpr int kWidth = 640, kHeight = 480;

// Opens SDL's video and the window before the input service starts, as the game does.
struct SdlWindow {
  // Either early return leaves window null and id 0. SetUp() turns that into a failure carrying
  // SDL's error text, since a constructor cannot use ASSERT.
  SdlWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("input test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    if (!window) return;
    id = SDL_GetWindowID(window);
    // Opening a window can queue events of its own, such as shown or focus events. Pumping first
    // brings them into the queue so that the flush removes them, and the first frame then sees
    // only what the test pushed.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The window goes before the video subsystem that owns it.
  ~SdlWindow() {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window = nullptr;
  // Stamped on the pushed key, mouse, finger and window events, so that they name this window as
  // real ones would.
  uint32_t id = 0;
};

// Keeps each OnFocus call in order, so a test can check how many calls came as well as their
// values.
class FocusProbe : public engine::Component {
 public:
  std::vector<bool> heard;
  void OnFocus(bool hasFocus) override { heard.push_back(hasFocus); }
};

// The helpers only queue events in SDL; nothing reaches input_ until the next tick. Several pushes
// before one Tick() therefore land in the same frame, in push order, and many of the tests below
// depend on that.
class SdlInputTest : public InputTest {
 protected:
  SdlInputTest() : InputTest(engine::input::InputSourceKind::Live) {}
  // A fatal failure here makes GoogleTest skip the test body, so no test runs without a window.
  void SetUp() override { ASSERT_NE(win_.window, nullptr) << SDL_GetError(); }

  // SDL copies the event, so passing a local is fine. SDL_PushEvent returns 1 only when the event
  // was queued: 0 means an event filter dropped it, and a negative value is an error. The ASSERT
  // leaves just this helper, so the test body carries on after a failure.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Only the scancode is filled in and the layout-dependent keysym.sym stays 0, so a key can be
  // recognised by its scancode alone.
  void KeyEvent(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = win_.id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = sc;
    Push(e);
  }
  // Position and relative motion are given separately, and SDL does not work out one from the
  // other for a pushed event. Both are in SDL's sense, with y growing downwards. Passing
  // SDL_TOUCH_MOUSEID as which marks the event as SDL's mouse copy of a finger.
  void Motion(int x, int y, int xrel, int yrel, uint32_t which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = win_.id;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    Push(e);
  }
  void Button(uint8_t button, bool down, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = win_.id;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void WheelEvent(float y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = win_.id;
    // The whole-number field loses the fraction that preciseY keeps: 1.5 is sent as y = 1 and
    // preciseY = 1.5.
    e.wheel.y = static_cast<int>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    Push(e);
  }
  // x and y are fractions of the window from 0 to 1, measured from the top left. The default
  // device only has to differ from SDL_MOUSE_TOUCHID, which marks touches SDL makes from a mouse.
  void Finger(uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = win_.id;
    Push(e);
  }
  // What data1 and data2 mean depends on the event: for SDL_WINDOWEVENT_SIZE_CHANGED they are
  // width and height.
  void Window(SDL_WindowEventID what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = win_.id;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    Push(e);
  }
  // For events that are complete with their type alone and belong to no window, such as SDL_QUIT.
  void Plain(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  }

  SdlWindow win_;
};

TEST(SdlKeys, ScancodesMapToTheKeysOnTheirCaps) {
  // The zeros matter: SDL numbers 1 to 9 in a row and puts 0 after 9, on the keypad too, so a
  // mapping that simply counts up from 0 would get these wrong.
  const std::pair<SDL_Scancode, const char*> cases[] = {
      {SDL_SCANCODE_A, "A"},        {SDL_SCANCODE_Z, "Z"},         {SDL_SCANCODE_1, "1"},
      {SDL_SCANCODE_9, "9"},        {SDL_SCANCODE_0, "0"},         {SDL_SCANCODE_F1, "F1"},
      {SDL_SCANCODE_F12, "F12"},    {SDL_SCANCODE_KP_1, "Keypad 1"}, {SDL_SCANCODE_KP_9, "Keypad 9"},
      {SDL_SCANCODE_KP_0, "Keypad 0"}, {SDL_SCANCODE_LEFT, "Left Arrow"}, {SDL_SCANCODE_RCTRL, "Right Ctrl"},
      {SDL_SCANCODE_GRAVE, "Back Quote"}, {SDL_SCANCODE_ESCAPE, "Escape"}, {SDL_SCANCODE_SPACE, "Space"},
  };
  for (const auto& [code, name] : cases) {
    // Starts as a key that none of the cases expects, so a lookup that returned true without
    // setting k would fail the name check.
    Key k = Key::Mouse4;
    ASSERT_TRUE(engine::input::SdlInputSource::KeyFromScancode(code, k)) << name;
    EXPECT_EQ(engine::input::KeyName(k), name);
  }
}

TEST_F(SdlInputTest, KeysByScancodeWithAutoRepeatIgnored) {
  KeyEvent(SDL_SCANCODE_A, true);
  Tick();
  EXPECT_TRUE(input_.KeyPressed(Key::A));
  // A second key-down with no key-up between, as the system sends for a held key. It must not
  // count as a new press.
  KeyEvent(SDL_SCANCODE_A, true, /*repeat=*/true);
  Tick();
  EXPECT_FALSE(input_.KeyPressed(Key::A));
  EXPECT_TRUE(input_.KeyHeld(Key::A));
  EXPECT_EQ(input_.AxisRaw("Horizontal"), -1.0f);
  // One release and several presses in the same frame: each must show up as its own edge.
  KeyEvent(SDL_SCANCODE_A, false);
  KeyEvent(SDL_SCANCODE_0, true);
  KeyEvent(SDL_SCANCODE_RETURN, true);
  KeyEvent(SDL_SCANCODE_UP, true);
  KeyEvent(SDL_SCANCODE_AC_BACK, true);
  KeyEvent(SDL_SCANCODE_MUTE, true);  // a key we do not name: nothing
  Tick();
  EXPECT_TRUE(input_.KeyReleased("A"));
  EXPECT_TRUE(input_.KeyPressed("0"));
  EXPECT_TRUE(input_.KeyPressed("Return"));
  EXPECT_TRUE(input_.KeyPressed("Up Arrow"));
  EXPECT_TRUE(input_.KeyPressed("Escape")) << "the Android back button is Escape";
  EXPECT_EQ(input_.AxisRaw("Vertical"), 1.0f);
}

// SDL would otherwise turn each finger into a mouse too (and the mouse into a finger): on a
// touch screen one tap would press twice.
TEST_F(SdlInputTest, TheLiveSourceAsksSdlForNoMadeUpMouseOrFinger) {
  // The second argument is what SDL returns for a hint nobody set. Passing SDL_TRUE means the
  // check holds only if the hint was explicitly turned off.
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE));
  EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_TRUE));
}

TEST_F(SdlInputTest, MouseInPixelsFromTheBottomLeft) {
  Motion(10, 20, 4, -3);
  Tick();
  EXPECT_EQ(input_.pointerPosition(), Vec(10, kHeight - 1 - 20));
  EXPECT_EQ(input_.pointerDelta(), Vec(4, 3)) << "moving up the screen is positive y";
  // The axis is the delta scaled by a tenth: 3 pixels up give 0.3. The wheel checks below show the
  // same scale, 2 notches giving 0.2.
  EXPECT_FLOAT_EQ(input_.Axis("Mouse Y"), 0.3f);

  Button(SDL_BUTTON_LEFT, true, 10, 20);
  Button(SDL_BUTTON_RIGHT, true, 10, 20);
  Button(SDL_BUTTON_MIDDLE, true, 10, 20);
  WheelEvent(2);
  Tick();
  EXPECT_TRUE(input_.PointerPressed(0));
  EXPECT_TRUE(input_.PointerPressed(1));
  EXPECT_TRUE(input_.PointerPressed(2));
  EXPECT_TRUE(input_.KeyPressed("Mouse 1"));
  EXPECT_TRUE(input_.ButtonPressed("Fire1"));
  EXPECT_TRUE(input_.ButtonPressed("Mouse0"));
  EXPECT_FLOAT_EQ(input_.Axis("Mouse ScrollWheel"), 0.2f);
  // The delta belongs to one frame: with no motion event since the last tick it falls back to
  // zero.
  EXPECT_EQ(input_.pointerDelta(), Vec(0, 0));

  Button(SDL_BUTTON_LEFT, false, 10, 20);
  // A flipped wheel reports its value with the sign reversed, so +1 here has to come out as -0.1.
  WheelEvent(1, /*flipped=*/true);
  Tick();
  EXPECT_TRUE(input_.PointerReleased(0));
  EXPECT_TRUE(input_.PointerHeld(1));
  EXPECT_FLOAT_EQ(input_.Axis("Mouse ScrollWheel"), -0.1f);

  Button(SDL_BUTTON_LEFT, true, 50, 60);  // no motion reported before this click
  Tick();
  EXPECT_EQ(input_.pointerPosition(), Vec(50, kHeight - 1 - 60));
  EXPECT_EQ(input_.pointerDelta(), Vec(0, 0)) << "a jump to a click is not motion";
}

TEST_F(SdlInputTest, FingersGetSmallIdsInPixelsAndSdlsMouseCopiesAreIgnored) {
  // The large id shows that SDL's finger ids are not passed through. The position becomes 0.5 *
  // 639 = 319.5 across and, with y flipped, 0.75 * 479 = 359.25 up.
  Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f);
  // SDL's own mouse copy of that finger, and its touch copy of a mouse: neither is input.
  Motion(320, 120, 5, 5, SDL_TOUCH_MOUSEID);
  Button(SDL_BUTTON_LEFT, true, 320, 120, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f, SDL_MOUSE_TOUCHID);
  Tick();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).fingerId, 0);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input_.touch(0).position, Vec(0.5f * (kWidth - 1), 0.75f * (kHeight - 1)));
  EXPECT_TRUE(input_.PointerPressed(0)) << "the first finger is the primary button";
  EXPECT_EQ(input_.pointerPosition(), input_.touch(0).position);

  Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f);
  // Moving from 0.25 to 0.5 is downwards on the screen, so the delta is negative: -0.25 * 479 =
  // -119.75.
  Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.5f);
  Tick();
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.touch(1).fingerId, 1);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(input_.touch(0).deltaPosition.y, -0.25f * (kHeight - 1));

  Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f);
  Tick();
  // An ended touch stays in the list for the frame that reports it. Its id is free for the finger
  // that lands in the next frame.
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Ended);
  Finger(SDL_FINGERDOWN, 77, 0.2f, 0.2f);
  Tick();
  ASSERT_EQ(input_.touchCount(), 2);
  // An index in the list is not a finger id: the surviving finger moved up to index 0 but keeps id
  // 1, and the new one follows it with id 0.
  EXPECT_EQ(input_.touch(0).fingerId, 1);
  EXPECT_EQ(input_.touch(1).fingerId, 0) << "a freed id is given out again";
  EXPECT_FALSE(input_.PointerPressed(0)) << "another finger was still down";
}

TEST_F(SdlInputTest, FocusBackgroundAndQuitReachTheGame) {
  auto* probe = rt_.CreateObject("probe")->AddComponent<FocusProbe>();
  // A key and a finger are down when focus goes, so the loss has something to let go of. Neither
  // gets a release event from SDL before the checks.
  KeyEvent(SDL_SCANCODE_D, true);
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  Tick();
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);  // already focused: nothing to tell
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Tick();
  EXPECT_TRUE(input_.KeyReleased(Key::D));
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Canceled);
  EXPECT_EQ(probe->heard, (std::vector<bool>{false}));
  // Three changes within one frame: they must be passed on one by one and in order, not merged
  // into the final state.
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Plain(SDL_APP_WILLENTERBACKGROUND);
  Plain(SDL_APP_DIDENTERFOREGROUND);
  Tick();
  EXPECT_EQ(probe->heard, (std::vector<bool>{false, true, false, true}));
  // The finger lost with the focus is forgotten: lifting it now is not an input.
  Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  Tick();
  EXPECT_EQ(input_.touchCount(), 0);
  // Checked first, so that the request seen afterwards can only come from SDL_QUIT.
  EXPECT_FALSE(rt_.quitRequested());
  Plain(SDL_QUIT);
  Tick();
  EXPECT_TRUE(rt_.quitRequested());
}

TEST_F(SdlInputTest, WindowListenersHearWindowEventsAndEventListenersHearAll) {
  std::vector<uint32_t> window, all;
  input_.AddWindowEventListener([&](const SDL_Event& e) { window.push_back(e.type); });
  int id = input_.AddEventListener([&](const SDL_Event& e) { all.push_back(e.type); });
  // Only the event is sent; the window itself keeps its size.
  Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  KeyEvent(SDL_SCANCODE_B, true);
  Tick();
  EXPECT_EQ(window, (std::vector<uint32_t>{SDL_WINDOWEVENT}));
  EXPECT_EQ(all, (std::vector<uint32_t>{SDL_WINDOWEVENT, SDL_KEYDOWN}));
  input_.RemoveListener(id);
  // Another event passes through after the removal, so a count still at 2 shows that the listener
  // is no longer called.
  KeyEvent(SDL_SCANCODE_B, false);
  Tick();
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(SdlInputTest, CtrlDragIsOneFingerAndShiftAddsAMirroredSecondFinger) {
  // The mirrored finger lies at centre * 2 - position, with the centre at (319.5, 239.5).
  const Vec centre((kWidth - 1) * 0.5f, (kHeight - 1) * 0.5f);
  // Turns SDL window coordinates into the service's: (100, 100) becomes (100, 379).
  auto at = [](int x, int y) { return Vec(static_cast<float>(x), static_cast<float>(kHeight - 1 - y)); };

  // Ctrl comes before the button in the same frame, so it is already down when the click is
  // handled.
  KeyEvent(SDL_SCANCODE_LCTRL, true);
  Button(SDL_BUTTON_LEFT, true, 100, 100);
  Tick();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).position, at(100, 100));
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(input_.PointerPressed(0)) << "the finger, not the mouse, presses";

  Motion(110, 100, 10, 0);
  Tick();
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input_.touch(0).deltaPosition, Vec(10, 0));
  EXPECT_EQ(input_.pointerDelta(), Vec(10, 0)) << "the pointer moves once, with the finger";

  KeyEvent(SDL_SCANCODE_LSHIFT, true);
  Tick();
  ASSERT_EQ(input_.touchCount(), 2);
  EXPECT_EQ(input_.touch(1).phase, TouchPhase::Began);
  // The mouse is at (110, 379), so the mirrored finger is at (639 - 110, 479 - 379) = (529, 100).
  EXPECT_EQ(input_.touch(1).position, centre * 2.0f - at(110, 100));

  Motion(150, 140, 40, 40);  // towards the centre: a pinch
  Tick();
  EXPECT_EQ(input_.touch(0).position, at(150, 140));
  EXPECT_EQ(input_.touch(1).position, centre * 2.0f - at(150, 140));
  // The first finger moves by (40, -40) and its mirror by (-40, 40).
  EXPECT_EQ(input_.touch(1).deltaPosition, -input_.touch(0).deltaPosition);

  KeyEvent(SDL_SCANCODE_LSHIFT, false);
  Tick();
  EXPECT_EQ(input_.touch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Stationary);

  // The second finger ended in the previous frame and has left the list, so only the first is
  // still there to end.
  Button(SDL_BUTTON_LEFT, false, 150, 140);
  Tick();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input_.PointerReleased(0));

  KeyEvent(SDL_SCANCODE_LCTRL, false);
  Button(SDL_BUTTON_LEFT, true, 150, 140);
  Tick();
  EXPECT_EQ(input_.touchCount(), 0) << "without Ctrl the mouse is a mouse again";
  EXPECT_TRUE(input_.PointerPressed(0));
}

// F9 alone records from the next frame on; Shift+F9 restarts the scene too, so the recording
// starts from the freshly loaded scene, as a replay through the scenario runner does.
TEST_F(SdlInputTest, F9RecordsIntoTheRecordingFolderAndShiftF9RestartsTheSceneWithIt) {
  namespace fs = std::filesystem;
  test_support::TempFolder tmp;
  const fs::path dir = tmp.path();
  fs::create_directories(dir / "rec");
  tmp.Write("scenes/Tiny.json", R"({"objects": [{"name": "Marker"}]})");
  // A runtime of its own, reading scenes from the temporary folder. Only this one is ticked here,
  // because live sources draw on SDL's one queue.
  engine::Runtime rt(test_support::CapturedLog(tmp.path()));
  auto& in = engine::input::InstallInput(rt, engine::input::InputSourceKind::Live);
  in.SetRecordingFolder((dir / "rec").string());
  ASSERT_TRUE(rt.scenes().LoadNow("Tiny"));
  // In no scene file, so its disappearance is the sign that the scene was loaded afresh.
  rt.CreateObject("Added while playing");

  auto recordings = [&] {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir / "rec")) found.push_back(e.path());
    return found;
  };
  // Held across a frame, or tapped: down and up again between two frames, as a quick player does.
  auto press = [&](std::vector<SDL_Scancode> keys, bool tapped = false) {
    // Either way this runs exactly one frame. Without tapped, the releases stay queued and arrive
    // in the next frame, whoever ticks it. They go in reverse order, so Shift is let go after F9.
    for (SDL_Scancode k : keys) KeyEvent(k, true);
    if (!tapped) rt.Tick(kFrame);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) KeyEvent(*it, false);
    if (tapped) rt.Tick(kFrame);
  };

  struct Case {
    const char* name;
    bool shift;
    bool tapped;
  };
  for (const Case& c : {Case{"F9", false, false}, Case{"Shift+F9", true, false}, Case{"Shift+F9 tapped", true, true}}) {
    SCOPED_TRACE(c.name);
    const bool shift = c.shift;
    // Empties the folder and the log, so the file count and the log checks speak for this case
    // alone.
    for (const auto& f : recordings()) fs::remove(f);
    rt.log().Clear();
    press(shift ? std::vector<SDL_Scancode>{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_F9} : std::vector<SDL_Scancode>{SDL_SCANCODE_F9},
          c.tapped);
    ASSERT_TRUE(in.recording());
    EXPECT_EQ(rt.Find("Added while playing") == nullptr, shift) << "only Shift+F9 restarts the scene";
    EXPECT_NE(rt.Find("Marker"), nullptr);
    EXPECT_EQ(rt.log().Contains(common::LogLevel::Info,
                                "Input recording: scene \"Tiny\" restarts with it; replay with --scene Tiny"),
              shift);
    press({SDL_SCANCODE_Q});
    rt.Tick(kFrame);
    press({SDL_SCANCODE_F9});
    EXPECT_FALSE(in.recording());
    // Puts back the object that a restart removed, ready for the next case.
    rt.CreateObject("Added while playing");

    auto files = recordings();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    // The length is 6 for the prefix, 15 for the date and time with their dash, and 5 for the
    // extension: 26.
    EXPECT_TRUE(name.starts_with("input-") && name.ends_with(".json") && name.size() == 26) << name;  // input-YYYYMMDD-HHMMSS.json
    EXPECT_TRUE(rt.log().Contains(common::LogLevel::Info, "Input recording started: " + files[0].string()));
    auto script = engine::input::LoadReplayFile(files[0].string(), rt.log());
    ASSERT_TRUE(script.has_value());
    // Frame 0 is the frame after the F9: the keys let go there, then Q pressed and let go, then
    // the F9 that stopped the recording.
    std::vector<std::pair<int64_t, std::string>> keys;
    for (const auto& t : script->events)
      if (!t.initial && (t.event.kind == engine::input::InputEventKind::KeyDown))
        keys.emplace_back(t.frame, std::string(engine::input::KeyName(t.event.key)));
    // Frame 1 holds only Q's release, which the filter leaves out. The frame in which F9 stops the
    // recording still counts, which makes three frames.
    EXPECT_EQ(keys, (std::vector<std::pair<int64_t, std::string>>{{0, "Q"}, {2, "F9"}}));
    EXPECT_EQ(script->frameTimes.size(), 3u);
  }
}

TEST_F(SdlInputTest, RecordedLiveSessionReplaysToTheSameFrames) {
  test_support::TempFolder tmp;
  const std::string file = tmp / "live.json";
  input_.StartRecording(file);
  std::vector<std::string> live;
  auto frame = [&] {
    Tick();
    live.push_back(Snapshot(input_));
  };
  KeyEvent(SDL_SCANCODE_W, true);
  Motion(300, 200, 3, -2);
  frame();
  // A frame without events: W stays held, and the replay has to keep it so.
  frame();
  // Pressed and released within one frame, so the recording has to keep both edges and their
  // order.
  Button(SDL_BUTTON_LEFT, true, 300, 200);
  Button(SDL_BUTTON_LEFT, false, 300, 200);
  WheelEvent(1.5f);
  frame();
  Finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f);
  frame();
  Finger(SDL_FINGERDOWN, 12, 0.75f, 0.5f);
  Finger(SDL_FINGERMOTION, 11, 0.3f, 0.5f);
  frame();
  Finger(SDL_FINGERUP, 11, 0.3f, 0.5f);
  KeyEvent(SDL_SCANCODE_W, false);
  frame();
  Finger(SDL_FINGERMOTION, 12, 0.7f, 0.4f);
  // From here the Ctrl drag and its Shift mirror are recorded too, and focus is lost while both
  // keys are still down.
  KeyEvent(SDL_SCANCODE_LCTRL, true);
  frame();
  Finger(SDL_FINGERUP, 12, 0.7f, 0.4f);
  Button(SDL_BUTTON_LEFT, true, 10, 10);
  frame();
  KeyEvent(SDL_SCANCODE_LSHIFT, true);
  Motion(20, 30, 10, 20);
  frame();
  Button(SDL_BUTTON_LEFT, false, 20, 30);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  frame();
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  for (int i = 0; i < 5; ++i) frame();
  ASSERT_TRUE(input_.StopRecording());

  // A fresh runtime whose input comes from the file, so nothing is left over from the live
  // session.
  engine::Runtime again(test_support::CapturedLog());
  auto& replayed = engine::input::InstallInput(again, engine::input::InputSourceKind::Replay);
  ASSERT_TRUE(replayed.LoadReplay(file));
  for (std::size_t f = 0; f < live.size(); ++f) {
    // Ticks before taking the snapshot, as frame() did, so index f means the same frame on both
    // sides.
    again.Tick(kFrame);
    EXPECT_EQ(Snapshot(replayed), live[f]) << "frame " << f;
  }
}

}  // namespace
