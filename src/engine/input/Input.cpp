/*
 * Gathers input from SDL, a loaded replay and Queue into one state per frame, and derives named
 * axes and buttons from it. OnFrameBegin does the work in a fixed order: age the state, poll SDL,
 * feed due replay events, feed queued events, then update the axes and buttons. Feed is the common
 * path that records an event and applies it, so a recording also holds replayed and queued input.
 * The queries read the resulting state and report unknown names. OnFrameEnd and OnQuit serve the
 * recorder, which needs its header in place before the first recorded frame.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/SdlInputSource.h"

namespace engine::input {

// Progress through one loaded script. Frames and times in the script count from the frame in which
// the replay starts, not from the start of the game.
struct Input::ReplayPlayer {
  std::string name;
  ReplayScript script;
  // Index of the first event not yet fed; it only moves forward.
  std::size_t next = 0;
  bool started = false;
  bool reportedEnd = false;
  uint64_t startFrame = 0;
  double startTime = 0.0;
};

// A recording in progress. Frame numbers written to the file are relative to startFrame, so the
// first recorded frame is 0.
struct Input::Recorder {
  ReplayWriter writer;
  uint64_t startFrame = 0;
  uint64_t framesSeen = 0;
  // The "initial" entries wait for the end of the frame in which the recording started: the
  // clock they carry must be the one the first recorded frame starts from.
  std::vector<TimedInputEvent> initial;
  ReplayClock clock;  // as it stood when the recording started
  bool headerWritten = false;
};

namespace {
// Shared answer for a touch index out of range; touch() returns a reference and needs an object
// that outlives the call.
const Touch kNoTouch{0, {}, {}, TouchPhase::Canceled};
constexpr const char* kConfigFile = "config/input.json";
}  // namespace

Input::Input(Runtime& runtime, InputSourceKind kind) : rt_(runtime), kind_(kind) {
  config_ = InputConfig::Load(rt_.ContentPath(kConfigFile), rt_.log());
  // smoothed_ and buttons_ run parallel to the configured lists: entry i belongs to binding i. The
  // queries rely on this.
  smoothed_.assign(config_.axes.size(), 0.0f);
  buttons_.assign(config_.buttons.size(), {});
  if (kind_ == InputSourceKind::Live) sdl_ = std::make_unique<SdlInputSource>(rt_.log());
}

// Closes a recording that is still running; after OnQuit there is none left and this does nothing.
Input::~Input() {
  if (recorder_) StopRecording();
}

Input& InstallInput(Runtime& rt, InputSourceKind kind) {
  return *rt.AddService(std::make_unique<Input>(rt, kind));
}

// --- frame --------------------------------------------------------------------------------------

void Input::OnFrameBegin() {
  // Started between frames: this frame's time has already been added to the clock.
  if (recorder_ && !recorder_->headerWritten) WriteRecordingHeader(recorder_->clock);
  // Advanced before anything is fed, so the events below are stamped with the frame that is now
  // beginning.
  ++frameIndex_;
  // Has to come before any event is fed, or the presses and releases of the last frame would mix
  // with the new ones.
  state_.BeginFrame();
  if (recorder_ && frameIndex_ >= recorder_->startFrame) {
    // Counts both ends: with startFrame 11, frame 11 gives 1 and frame 13 gives 3.
    recorder_->framesSeen = frameIndex_ - recorder_->startFrame + 1;
    recorder_->writer.AddFrameTime({static_cast<int64_t>(frameIndex_ - recorder_->startFrame),
                                    rt_.time().unscaledDeltaTime()});
  }

  if (sdl_)
    sdl_->Poll(
        state_, [this](const SDL_Event& e, bool isWindow) { DispatchSdl(e, isWindow); },
        [this](const InputEvent& e) { Feed(e); });

  if (replay_) {
    ReplayPlayer& r = *replay_;
    if (!r.started) {
      r.started = true;
      r.startFrame = frameIndex_;
      r.startTime = rt_.time().realtimeSinceStartup();
      // What was held when the recording began: set, then aged so it reads as held, not pressed.
      bool any = false;
      // Stops at the first entry not marked initial, so the initial entries have to lead the
      // script.
      while (r.next < r.script.events.size() && r.script.events[r.next].initial) {
        Feed(r.script.events[r.next++].event);
        any = true;
      }
      if (any) state_.BeginFrame();
    }
    // 0 in the frame where the replay starts, so events stamped 0 are fed in that same call.
    const uint64_t frame = frameIndex_ - r.startFrame;
    // Stamps in seconds are compared with a little slack: frame times summed in floats rarely
    // land exactly on the stamp a person wrote.
    const double now = rt_.time().realtimeSinceStartup() - r.startTime + 1e-6;
    while (r.next < r.script.events.size()) {
      const TimedInputEvent& t = r.script.events[r.next];
      // A frame stamp of 5 is due in frame 5, or later if it was held up. Time stamps use the real
      // clock, which the time scale does not touch.
      bool due = r.script.byTime ? t.time <= now : static_cast<uint64_t>(t.frame) <= frame;
      // Events are taken strictly in script order; one that is not due yet also holds back those
      // behind it.
      if (!due) break;
      ++r.next;
      Feed(t.event);
    }
    if (r.next >= r.script.events.size() && !r.reportedEnd) {
      r.reportedEnd = true;
      rt_.log().Info("Input replay: " + (r.name.empty() ? std::string("script") : r.name) + " finished at frame " +
                     std::to_string(frame));
    }
  }

  std::vector<InputEvent> queued;
  // Swapped out first, so an event queued while these are being fed waits for the next frame and
  // does not disturb this loop.
  queued.swap(queued_);
  for (const InputEvent& e : queued) Feed(e);

  // After all sources, so axes and buttons see everything that arrived this frame.
  UpdateVirtuals();

  if (kind_ == InputSourceKind::Live && state_.KeyDown(kRecordToggleKey)) {
    // A quick Shift+F9 can go down and up again between two frames: Shift then reads as pressed
    // (and released) in this frame without being held at its end.
    auto shift = [this](Key k) { return state_.KeyHeld(k) || state_.KeyDown(k) || state_.KeyUp(k); };
    ToggleRecording(shift(Key::LeftShift) || shift(Key::RightShift));
  }
}

// For a recording started during this frame. The clock is read only now, after the frame may have
// changed the time scale or the owed fixed time.
void Input::OnFrameEnd() {
  if (recorder_ && !recorder_->headerWritten) WriteRecordingHeader(CurrentClock());
}

ReplayClock Input::CurrentClock() const {
  const Time& t = rt_.time();
  return {t.timeScale(), t.fixedDeltaTime(), t.fixedAccumulator()};
}

// Writes the clock, then the held input. It runs before the first recorded frame adds its frame
// time or events, which keeps these entries at the head of the file.
void Input::WriteRecordingHeader(const ReplayClock& clock) {
  Recorder& r = *recorder_;
  r.writer.AddClock(clock);
  for (const TimedInputEvent& t : r.initial) r.writer.Add(t);
  r.initial.clear();
  r.headerWritten = true;
}

void Input::OnQuit() {
  if (recorder_) StopRecording();
}

void Input::Feed(const InputEvent& e) {
  // A recording starts with the frame after StartRecording, so events of the current frame are not
  // written.
  if (recorder_ && frameIndex_ >= recorder_->startFrame) {
    TimedInputEvent t;
    t.frame = static_cast<int64_t>(frameIndex_ - recorder_->startFrame);
    t.event = e;
    recorder_->writer.Add(t);
  }
  state_.Apply(e);
  // Only a real change is passed on; a repeated focus event with the same value does not notify
  // again.
  if (e.kind == InputEventKind::Focus && e.hasFocus != hasFocus_) {
    hasFocus_ = e.hasFocus;
    rt_.NotifyFocus(hasFocus_);
  }
  if (e.kind == InputEventKind::Quit) rt_.Quit();
}

void Input::UpdateVirtuals() {
  // Unscaled time, so key axes respond at the same speed when the game is slowed or paused by its
  // time scale.
  const float dt = rt_.time().unscaledDeltaTime();
  for (std::size_t i = 0; i < config_.axes.size(); ++i) {
    const AxisBinding& a = config_.axes[i];
    float target = RawAxisValue(a);
    float& v = smoothed_[i];
    // Pointer and wheel axes are not smoothed. RawAxisValue has already applied sensitivity as a
    // factor; for key axes below it is a rate per second.
    if (a.source != AxisSource::Keys) {
      v = target;
      continue;
    }
    // With no key held, or both directions held, the value falls back to 0 at gravity units per
    // second without crossing it. From 1 with gravity 3 and a 0.1 s frame it becomes 0.7. Without
    // gravity it drops to 0 at once.
    if (target == 0.0f) {
      v = a.gravity > 0.0f ? (v > 0.0f ? std::max(0.0f, v - a.gravity * dt) : std::min(0.0f, v + a.gravity * dt))
                           : 0.0f;
    } else {
      // With snap, reversing direction starts from 0 instead of first working off the old value.
      if (a.snap && v * target < 0.0f) v = 0.0f;
      // Moves toward the target by sensitivity * dt and stops there: from 0 with sensitivity 3 and
      // 0.1 s it reaches 0.3. Without sensitivity it jumps to the target.
      v = a.sensitivity > 0.0f ? (target > v ? std::min(target, v + a.sensitivity * dt)
                                             : std::max(target, v - a.sensitivity * dt))
                               : target;
    }
  }
  for (std::size_t i = 0; i < config_.buttons.size(); ++i) {
    ButtonState& b = buttons_[i];
    // The held value of the last frame, read before it is overwritten below.
    bool wasHeld = b.held;
    bool anyHeld = false, anyDown = false, anyUp = false;
    for (Key k : config_.buttons[i].keys) {
      anyHeld = anyHeld || state_.KeyHeld(k);
      anyDown = anyDown || state_.KeyDown(k);
      anyUp = anyUp || state_.KeyUp(k);
    }
    b.held = anyHeld;
    // Several keys act as one button: a second key going down while the first is held is no new
    // press, and letting one go is no release while another is held. A tap that falls between two
    // frames still gives pressed and released, with held false.
    b.pressed = anyDown && !wasHeld;
    b.released = anyUp && !anyHeld;
  }
}

// --- queries ------------------------------------------------------------------------------------

void Input::ReportUnknown(std::string_view what, std::string_view name) const {
  // The line break keeps kind and name apart in the key. Each pair is logged once, so a query
  // repeated every frame does not flood the log.
  std::string id = std::string(what) + '\n' + std::string(name);
  if (reportedUnknown_.count(id) != 0) return;
  reportedUnknown_.insert(id);
  const char* readsAs = what == "axis" ? "0" : what == "touch index" ? "a cancelled touch" : "not pressed";
  rt_.log().Warning("Input: " + std::string(what) + " \"" + std::string(name) + "\" is not known; it reads as " + readsAs);
}

bool Input::KeyHeld(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) ReportUnknown("key", name);
  // An unknown name has no key; the test on k comes first, so the empty optional is never read.
  return k && state_.KeyHeld(*k);
}
bool Input::KeyPressed(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) ReportUnknown("key", name);
  return k && state_.KeyDown(*k);
}
bool Input::KeyReleased(std::string_view name) const {
  auto k = KeyFromName(name);
  if (!k) ReportUnknown("key", name);
  return k && state_.KeyUp(*k);
}

bool Input::PointerHeld(int button) const {
  // The comma expression reports the bad button and then yields false.
  if (button < 0 || button >= kPointerButtonCount) return ReportUnknown("pointer button", std::to_string(button)), false;
  return state_.KeyHeld(PointerButtonKey(button));
}
bool Input::PointerPressed(int button) const {
  if (button < 0 || button >= kPointerButtonCount) return ReportUnknown("pointer button", std::to_string(button)), false;
  return state_.KeyDown(PointerButtonKey(button));
}
bool Input::PointerReleased(int button) const {
  if (button < 0 || button >= kPointerButtonCount) return ReportUnknown("pointer button", std::to_string(button)), false;
  return state_.KeyUp(PointerButtonKey(button));
}

const Touch& Input::touch(int index) const {
  if (index < 0 || index >= touchCount()) {
    ReportUnknown("touch index", std::to_string(index));
    return kNoTouch;
  }
  return state_.touches()[static_cast<std::size_t>(index)];
}

const AxisBinding* Input::FindAxis(std::string_view name) const {
  for (const AxisBinding& a : config_.axes)
    if (a.name == name) return &a;
  return nullptr;
}

int Input::FindButton(std::string_view name) const {
  for (std::size_t i = 0; i < config_.buttons.size(); ++i)
    if (config_.buttons[i].name == name) return static_cast<int>(i);
  return -1;
}

float Input::RawAxisValue(const AxisBinding& a) const {
  float v = 0.0f;
  switch (a.source) {
    case AxisSource::Keys: {
      bool neg = false, pos = false;
      for (Key k : a.negative) neg = neg || state_.KeyHeld(k);
      for (Key k : a.positive) pos = pos || state_.KeyHeld(k);
      // Both directions held cancel out to 0.
      v = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
      break;
    }
    case AxisSource::PointerX: v = state_.pointerDelta().x * a.sensitivity; break;
    case AxisSource::PointerY: v = state_.pointerDelta().y * a.sensitivity; break;
    case AxisSource::WheelX: v = state_.wheel().x * a.sensitivity; break;
    case AxisSource::WheelY: v = state_.wheel().y * a.sensitivity; break;
  }
  return a.invert ? -v : v;
}

float Input::Axis(std::string_view name) const {
  const AxisBinding* a = FindAxis(name);
  if (!a) return ReportUnknown("axis", name), 0.0f;
  // FindAxis returns a pointer into config_.axes, so the distance from its start is the index into
  // smoothed_.
  float v = smoothed_[static_cast<std::size_t>(a - config_.axes.data())];
  // Values inside the dead zone read as 0; the rest pass unchanged and are not rescaled. With a
  // dead zone of 0.2, 0.19 gives 0 and 0.25 stays 0.25.
  return std::fabs(v) < a->dead ? 0.0f : v;
}

// Skips smoothing and the dead zone: a key axis gives -1, 0 or 1. Pointer and wheel axes still
// carry their sensitivity, and invert applies to all.
float Input::AxisRaw(std::string_view name) const {
  const AxisBinding* a = FindAxis(name);
  if (!a) return ReportUnknown("axis", name), 0.0f;
  return RawAxisValue(*a);
}

bool Input::ButtonHeld(std::string_view name) const {
  int i = FindButton(name);
  if (i < 0) return ReportUnknown("button", name), false;
  return buttons_[static_cast<std::size_t>(i)].held;
}
bool Input::ButtonPressed(std::string_view name) const {
  int i = FindButton(name);
  if (i < 0) return ReportUnknown("button", name), false;
  return buttons_[static_cast<std::size_t>(i)].pressed;
}
bool Input::ButtonReleased(std::string_view name) const {
  int i = FindButton(name);
  if (i < 0) return ReportUnknown("button", name), false;
  return buttons_[static_cast<std::size_t>(i)].released;
}

// --- feeding ------------------------------------------------------------------------------------

void Input::Queue(const InputEvent& event) { queued_.push_back(event); }

bool Input::LoadReplay(const std::string& file) {
  auto script = LoadReplayFile(file, rt_.log());
  // A file that fails to load leaves the current replay in place.
  if (!script) return false;
  replay_ = std::make_unique<ReplayPlayer>();
  replay_->name = file;
  replay_->script = std::move(*script);
  ApplyReplayClock();
  rt_.log().Info("Input replay: " + file + " (" + std::to_string(replay_->script.events.size()) + " events)");
  return true;
}

// Has no file name, so the finishing message calls it "script".
bool Input::LoadReplay(ReplayScript script) {
  replay_ = std::make_unique<ReplayPlayer>();
  replay_->script = std::move(script);
  ApplyReplayClock();
  return true;
}

void Input::ApplyReplayClock() {
  // Before the replay's first frame begins, so that frame is scaled and stepped as it was.
  if (!replay_->script.clock) return;
  const ReplayClock& c = *replay_->script.clock;
  rt_.time().SetTimeScale(c.timeScale);
  // Must come before the accumulator, which is clamped to one fixed step. Under a step of 0.02, an
  // owed 0.03 recorded with a step of 0.05 would be cut to 0.02.
  rt_.time().SetFixedDeltaTime(c.fixedStep);
  rt_.time().SetFixedAccumulator(c.fixedOwed);
}

std::optional<float> Input::ReplayFrameTime() const {
  if (!replay_) return std::nullopt;
  const ReplayPlayer& r = *replay_;
  // The frame about to begin, not the current one: 0 before the replay has started, 1 once its
  // first frame has begun.
  int64_t coming = r.started ? static_cast<int64_t>(frameIndex_ - r.startFrame) + 1 : 0;
  return r.script.FrameTime(coming);
}

bool Input::replayFinished() const {
  // Requires a started replay, so even an empty script is not finished until its first frame has
  // begun.
  return replay_ && replay_->started && replay_->next >= replay_->script.events.size();
}

// --- recording ----------------------------------------------------------------------------------

bool Input::StartRecording(const std::string& file) {
  // The running recording is saved first, even if opening the new file then fails.
  if (recorder_) StopRecording();
  auto r = std::make_unique<Recorder>();
  if (!r->writer.Open(file, false, rt_.log())) return false;
  r->startFrame = frameIndex_ + 1;
  r->clock = CurrentClock();
  // What is held now is where the replay has to start from.
  auto initial = [&](const InputEvent& e) {
    TimedInputEvent t;
    t.frame = 0;
    t.initial = true;
    t.event = e;
    r->initial.push_back(t);
  };
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    int mouse = static_cast<int>(i) - static_cast<int>(Key::Mouse0);
    // Pointer buttons are asked through PointerHeldByMouse instead of KeyHeld; fingers get their
    // own TouchDown entries below.
    bool isMouse = mouse >= 0 && mouse < kPointerButtonCount;
    if (isMouse ? state_.PointerHeldByMouse(mouse) : state_.KeyHeld(k)) initial(InputEvent::KeyDown(k));
  }
  for (const Touch& t : state_.touches())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      initial(InputEvent::TouchDown(t.fingerId, t.position));
  // Last: a finger touching down moves the pointer to itself.
  initial(InputEvent::PointerMove(state_.pointerPosition(), {}));
  recorder_ = std::move(r);
  rt_.log().Info("Input recording started: " + file);
  return true;
}

bool Input::StopRecording() {
  if (!recorder_) return false;
  // Stopped before any frame end or frame begin could write the header, so it is written now with
  // the clock from the start.
  if (!recorder_->headerWritten) WriteRecordingHeader(recorder_->clock);
  // Taken out of the member first, so recording is over even when closing the file fails.
  std::unique_ptr<Recorder> r = std::move(recorder_);
  std::string file = r->writer.file();
  std::size_t events = r->writer.count();
  if (!r->writer.Close(rt_.log())) return false;
  rt_.log().Info("Input recording saved: " + file + " (" + std::to_string(events) + " events over " +
                 std::to_string(r->framesSeen) + " frames)");
  return true;
}

void Input::ToggleRecording(bool fromSceneStart) {
  if (recorder_) {
    StopRecording();
    return;
  }
  // A replay starts with the scene freshly loaded; a recording that starts with it too plays
  // back exactly. The load happens at the end of this frame, so the recording's first frame is
  // the scene's first frame.
  const std::string scene = rt_.scenes().activeSceneName();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The stamp needs 15 characters and a terminator, so it fits.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("input-") + stamp + ".json";
  // If the file cannot be opened, the scene is not reloaded either.
  if (!StartRecording(recordingFolder_.empty() ? name : recordingFolder_ + "/" + name)) return;
  if (fromSceneStart && !scene.empty()) {
    rt_.scenes().LoadScene(scene);
    rt_.log().Info("Input recording: scene \"" + scene + "\" restarts with it; replay with --scene " + scene);
  }
}

// --- raw SDL events -----------------------------------------------------------------------------

int Input::AddWindowEventListener(SdlListener listener) {
  // The id is stored first and advanced in the return, so the caller gets the one just stored.
  // Both kinds of listener share the counter, which lets RemoveListener work with the id alone.
  listeners_.push_back({nextListenerId_, true, std::move(listener)});
  return nextListenerId_++;
}

int Input::AddEventListener(SdlListener listener) {
  listeners_.push_back({nextListenerId_, false, std::move(listener)});
  return nextListenerId_++;
}

// An id that is not in the list changes nothing.
void Input::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

void Input::DispatchSdl(const SDL_Event& event, bool isWindowEvent) {
  // Copied: a listener may add or remove listeners.
  std::vector<Listener> now = listeners_;
  // Because of the copy, a listener removed during this loop still gets this event, and one added
  // gets its first event in the next dispatch.
  for (const Listener& l : now)
    if (!l.windowOnly || isWindowEvent) l.fn(event);
}

}  // namespace engine::input
