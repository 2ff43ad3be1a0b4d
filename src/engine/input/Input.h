#pragma once
// The input service: each frame, before anything else runs, it takes the events of its source
// (the live devices through SDL, or a replay file) and builds that frame's state. Game code
// reads the state through these queries; "pressed" and "released" are true only in the frame
// in which they happened, "held" for as long as the key, button or finger stays down.
//
// Found with runtime.Service<engine::input::Input>().
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/Vector.h"
#include "engine/core/EngineService.h"
#include "engine/input/InputConfig.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"
#include "engine/input/Keys.h"
#include "engine/input/Replay.h"

union SDL_Event;

namespace engine {
class Runtime;
}

namespace engine::input {

class SdlInputSource;

enum class InputSourceKind {
  Live,    // SDL: keyboard, mouse, wheel, touch screen, window focus, quit
  Replay,  // replay files only (LoadReplay); with none loaded the input stays idle
};

class Input : public EngineService {
 public:
  Input(Runtime& runtime, InputSourceKind kind);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- keys (the mouse buttons are the keys "Mouse 0".."Mouse 4") --------------------------
  bool KeyHeld(Key k) const { return state_.KeyHeld(k); }
  bool KeyPressed(Key k) const { return state_.KeyDown(k); }
  bool KeyReleased(Key k) const { return state_.KeyUp(k); }
  // By name ("A", "Space", "Mouse 0"); an unknown name is logged once and reads false.
  bool KeyHeld(std::string_view name) const;
  bool KeyPressed(std::string_view name) const;
  bool KeyReleased(std::string_view name) const;
  bool AnyKeyHeld() const { return state_.AnyKeyHeld(); }
  bool AnyKeyPressed() const { return state_.AnyKeyDown(); }

  // --- pointer: the mouse; on a touch screen the first finger down is button 0 ---------------
  bool PointerHeld(int button) const;
  bool PointerPressed(int button) const;
  bool PointerReleased(int button) const;
  common::Vector2 pointerPosition() const { return state_.pointerPosition(); }  // pixels, bottom left
  common::Vector2 pointerDelta() const { return state_.pointerDelta(); }        // this frame
  common::Vector2 wheelDelta() const { return state_.wheel(); }                 // notches this frame

  // --- touches, in index order ---------------------------------------------------------------
  int touchCount() const { return static_cast<int>(state_.touches().size()); }
  // Out of range: logged once, reads as a cancelled touch at the origin.
  const Touch& touch(int index) const;
  const std::vector<Touch>& touches() const { return state_.touches(); }

  // --- named virtual axes and buttons (config/input.json) --------------------------------------
  // Unknown names are logged once each and read 0 / false.
  float Axis(std::string_view name) const;     // smoothed as configured
  float AxisRaw(std::string_view name) const;  // without smoothing
  bool ButtonHeld(std::string_view name) const;
  bool ButtonPressed(std::string_view name) const;
  bool ButtonReleased(std::string_view name) const;
  const InputConfig& config() const { return config_; }

  const InputState& state() const { return state_; }
  InputSourceKind sourceKind() const { return kind_; }
  // Frames this service has begun.
  uint64_t frameIndex() const { return frameIndex_; }

  // --- feeding ---------------------------------------------------------------------------------
  // Applied at the start of the next frame, after the source's own events (tests, tools).
  void Queue(const InputEvent& event);
  // Replays `file` from the next frame on (frame 0 is that frame). A bad file is refused with
  // one logged line and changes nothing. A recording's clock entry (time scale, fixed step,
  // the part of a step owed) is set at once.
  bool LoadReplay(const std::string& file);
  bool LoadReplay(ReplayScript script);
  bool replayActive() const { return replay_ != nullptr; }
  // How long the running replay says the coming frame ran (recordings say it for every frame):
  // whoever drives the frames ticks with it, so a recorded session plays at its own pace.
  std::optional<float> ReplayFrameTime() const;
  bool replayFinished() const;

  // --- recording -----------------------------------------------------------------------------
  // Writes every input event from the next frame on, whatever the source, to `file`; the file
  // is complete when StopRecording() is called, the game quits or the service goes away (till
  // then the entries go to a fresh "<file>.tmp-XXXXXX"). False, and logged, when the file cannot be written.
  // With the live source the key F9 toggles a recording into recordingFolder() named
  // "input-<date>-<time>.json"; Shift+F9 also restarts the active scene, so that the recording
  // begins where a replay of it begins.
  bool StartRecording(const std::string& file);
  bool StopRecording();
  bool recording() const { return recorder_ != nullptr; }
  void SetRecordingFolder(std::string folder) { recordingFolder_ = std::move(folder); }
  const std::string& recordingFolder() const { return recordingFolder_; }
  static constexpr Key kRecordToggleKey = Key::F9;

  // --- raw SDL events for the window's owner and the UI (live source only) ------------------
  // Window listeners hear SDL_WINDOWEVENT and the render reset events; event listeners hear
  // every event the service polls, before input turns it into state.
  using SdlListener = std::function<void(const SDL_Event&)>;
  int AddWindowEventListener(SdlListener listener);
  int AddEventListener(SdlListener listener);
  void RemoveListener(int id);

  // --- EngineService --------------------------------------------------------------------------
  void OnFrameBegin() override;
  void OnFrameEnd() override;
  void OnQuit() override;

 private:
  struct ReplayPlayer;
  struct Recorder;
  struct ButtonState {
    bool held = false, pressed = false, released = false;
  };
  struct Listener {
    int id;
    bool windowOnly;
    SdlListener fn;
  };

  void Feed(const InputEvent& event);
  void UpdateVirtuals();
  void DispatchSdl(const SDL_Event& event, bool isWindowEvent);
  const AxisBinding* FindAxis(std::string_view name) const;
  int FindButton(std::string_view name) const;
  float RawAxisValue(const AxisBinding& a) const;
  void ReportUnknown(std::string_view what, std::string_view name) const;
  void ToggleRecording(bool fromSceneStart);
  ReplayClock CurrentClock() const;
  void WriteRecordingHeader(const ReplayClock& clock);
  void ApplyReplayClock();

  Runtime& rt_;
  InputSourceKind kind_;
  InputState state_;
  InputConfig config_;
  std::vector<float> smoothed_;        // per axis
  std::vector<ButtonState> buttons_;   // per button
  std::vector<InputEvent> queued_;
  std::unique_ptr<SdlInputSource> sdl_;
  std::unique_ptr<ReplayPlayer> replay_;
  std::unique_ptr<Recorder> recorder_;
  std::string recordingFolder_;
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  uint64_t frameIndex_ = 0;
  bool hasFocus_ = true;
  bool pendingFocus_ = false, pendingFocusValue_ = true, pendingQuit_ = false;
  mutable std::set<std::string, std::less<>> reportedUnknown_;
};

// Installs the input service on `rt` (live SDL devices or replay files).
Input& InstallInput(Runtime& rt, InputSourceKind kind);

}  // namespace engine::input
