#pragma once
// The live devices through SDL. Private to the input service: the rest of the engine sees SDL
// events only through the service's listeners.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "engine/input/InputEvent.h"
#include "engine/input/InputState.h"

namespace common { class Log; }

namespace engine::input {

class SdlInputSource {
 public:
  using RawSink = std::function<void(const SDL_Event&, bool isWindowEvent)>;
  using EventSink = std::function<void(const InputEvent&)>;

  explicit SdlInputSource(common::Log& log);
  ~SdlInputSource();
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  bool ready() const { return ready_; }
  // Takes every pending SDL event: each goes to `raw`, and what it means for input to `emit`.
  void Poll(const InputState& state, const RawSink& raw, const EventSink& emit);

  // Maps an SDL scancode to our key; false for keys we do not name.
  static bool KeyFromScancode(SDL_Scancode code, Key& out);

 private:
  struct Metrics {
    float pixelWidth = 0, pixelHeight = 0;  // drawable size in pixels
    float scaleX = 1, scaleY = 1;           // pixels per window coordinate
  };
  Metrics MetricsFor(uint32_t windowId);
  common::Vector2 MouseToPixels(uint32_t windowId, float x, float y);
  common::Vector2 FingerToPixels(uint32_t windowId, float x, float y);
  common::Vector2 Mirror(common::Vector2 p) const;
  int FreeFingerId(const InputState& state) const;
  void Translate(const SDL_Event& e, const InputState& state, const EventSink& emit);
  void EndMouseFingers(const EventSink& emit, common::Vector2 at);
  void ForgetHeld();

  bool ready_ = false;
  Metrics last_;
  // SDL's (device, finger) to our small finger ids.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  // The mouse playing fingers (see the README): held modifiers and the fingers it drives.
  bool ctrlHeld_ = false, shiftHeld_ = false;
  bool mouseFingersOn_ = false;
  int mouseFinger_ = -1, mirrorFinger_ = -1;
  common::Vector2 mousePixels_;
  common::Vector2 centre_;
};

}  // namespace engine::input
