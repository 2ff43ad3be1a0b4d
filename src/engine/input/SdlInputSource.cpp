/*
 * Drains SDL's event queue and turns it into the engine's input events, with positions in pixels
 * from the bottom left. Poll gives each event to the raw sink and then to Translate. Real touches,
 * tracked in fingers_, share one range of ids with the fingers played by the mouse: a left press
 * with Ctrl held starts one, and Shift adds a second one mirrored through the window centre.
 * ForgetHeld drops all this tracking when focus is lost.
 */
#include "engine/input/SdlInputSource.h"

#include <string>

#include "common/Log.h"

namespace engine::input {

SdlInputSource::SdlInputSource(common::Log& log) {
  // On Android the back button should reach the game (as Escape) rather than close the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Fingers are read as fingers: a touch screen sends no made-up mouse, and the mouse no
  // made-up finger, so one press is never seen twice (and a second finger never moves a cursor).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    log.Error(std::string("Input: SDL events could not start (") + SDL_GetError() + "); no live input");
    return;
  }
  // Set only after a successful start, because SDL counts starts and quits per subsystem and the
  // destructor must balance exactly one.
  ready_ = true;
}

SdlInputSource::~SdlInputSource() {
  if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Maps physical key positions, so the keyboard layout plays no part. Returns false and leaves
// `out` alone for a key with no counterpart. Letters, digits, function keys and keypad digits are
// mapped by offset, which needs those runs of Key to keep SDL's order: F3 lies 2 after F1 in both.
bool SdlInputSource::KeyFromScancode(SDL_Scancode code, Key& out) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    out = static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    return true;
  }
  // SDL orders the digit row 1..9, 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    out = static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
    return true;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    out = static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    return true;
  }
  // The keypad digits also run 1..9 and then 0, so keypad 0 is left to the switch, like the 0 of
  // the digit row.
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    out = static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
    return true;
  }
  switch (code) {
    case SDL_SCANCODE_0: out = Key::Alpha0; return true;
    case SDL_SCANCODE_ESCAPE: out = Key::Escape; return true;
    case SDL_SCANCODE_AC_BACK: out = Key::Escape; return true;  // Android back button
    case SDL_SCANCODE_RETURN: out = Key::Return; return true;
    case SDL_SCANCODE_SPACE: out = Key::Space; return true;
    case SDL_SCANCODE_TAB: out = Key::Tab; return true;
    case SDL_SCANCODE_BACKSPACE: out = Key::Backspace; return true;
    case SDL_SCANCODE_DELETE: out = Key::Delete; return true;
    case SDL_SCANCODE_INSERT: out = Key::Insert; return true;
    case SDL_SCANCODE_HOME: out = Key::Home; return true;
    case SDL_SCANCODE_END: out = Key::End; return true;
    case SDL_SCANCODE_PAGEUP: out = Key::PageUp; return true;
    case SDL_SCANCODE_PAGEDOWN: out = Key::PageDown; return true;
    case SDL_SCANCODE_UP: out = Key::UpArrow; return true;
    case SDL_SCANCODE_DOWN: out = Key::DownArrow; return true;
    case SDL_SCANCODE_LEFT: out = Key::LeftArrow; return true;
    case SDL_SCANCODE_RIGHT: out = Key::RightArrow; return true;
    case SDL_SCANCODE_LSHIFT: out = Key::LeftShift; return true;
    case SDL_SCANCODE_RSHIFT: out = Key::RightShift; return true;
    case SDL_SCANCODE_LCTRL: out = Key::LeftCtrl; return true;
    case SDL_SCANCODE_RCTRL: out = Key::RightCtrl; return true;
    case SDL_SCANCODE_LALT: out = Key::LeftAlt; return true;
    case SDL_SCANCODE_RALT: out = Key::RightAlt; return true;
    case SDL_SCANCODE_CAPSLOCK: out = Key::CapsLock; return true;
    case SDL_SCANCODE_MINUS: out = Key::Minus; return true;
    case SDL_SCANCODE_EQUALS: out = Key::Equals; return true;
    case SDL_SCANCODE_LEFTBRACKET: out = Key::LeftBracket; return true;
    case SDL_SCANCODE_RIGHTBRACKET: out = Key::RightBracket; return true;
    case SDL_SCANCODE_SEMICOLON: out = Key::Semicolon; return true;
    case SDL_SCANCODE_APOSTROPHE: out = Key::Quote; return true;
    case SDL_SCANCODE_COMMA: out = Key::Comma; return true;
    case SDL_SCANCODE_PERIOD: out = Key::Period; return true;
    case SDL_SCANCODE_SLASH: out = Key::Slash; return true;
    case SDL_SCANCODE_BACKSLASH: out = Key::Backslash; return true;
    case SDL_SCANCODE_GRAVE: out = Key::BackQuote; return true;
    case SDL_SCANCODE_KP_0: out = Key::Keypad0; return true;
    case SDL_SCANCODE_KP_ENTER: out = Key::KeypadEnter; return true;
    case SDL_SCANCODE_KP_PLUS: out = Key::KeypadPlus; return true;
    case SDL_SCANCODE_KP_MINUS: out = Key::KeypadMinus; return true;
    case SDL_SCANCODE_KP_MULTIPLY: out = Key::KeypadMultiply; return true;
    case SDL_SCANCODE_KP_DIVIDE: out = Key::KeypadDivide; return true;
    case SDL_SCANCODE_KP_PERIOD: out = Key::KeypadPeriod; return true;
    default: return false;
  }
}

// Gives the window's size in pixels and the number of pixels per window unit. When the event's
// window cannot be found it tries the window under the mouse, then the one with keyboard focus,
// then the last good values.
SdlInputSource::Metrics SdlInputSource::MetricsFor(uint32_t windowId) {
  SDL_Window* w = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
  if (!w) w = SDL_GetMouseFocus();
  if (!w) w = SDL_GetKeyboardFocus();
  if (!w) return last_;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetWindowSizeInPixels(w, &pw, &ph);
  // A zero size must not reach the divisions below, and the last good values are a usable answer
  // in its place.
  if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return last_;
  last_.pixelWidth = static_cast<float>(pw);
  last_.pixelHeight = static_cast<float>(ph);
  // On a high-density display the two sizes differ: 1600 pixels across 800 window units give a
  // scale of 2.
  last_.scaleX = static_cast<float>(pw) / static_cast<float>(ww);
  last_.scaleY = static_cast<float>(ph) / static_cast<float>(wh);
  return last_;
}

// Pixel indices: x 0..width-1 from the left, y 0..height-1 from the bottom.
common::Vector2 SdlInputSource::MouseToPixels(uint32_t windowId, float x, float y) {
  Metrics m = MetricsFor(windowId);
  // SDL counts y in window units from the top, so it is scaled and then flipped: in a window 720
  // pixels high at scale 1, y 0 becomes 719 and y 719 becomes 0.
  return {x * m.scaleX, m.pixelHeight - 1.0f - y * m.scaleY};
}

common::Vector2 SdlInputSource::FingerToPixels(uint32_t windowId, float x, float y) {
  Metrics m = MetricsFor(windowId);
  // Finger positions arrive as fractions 0..1 of the window, so no scale is needed. Multiplying by
  // the size less 1 puts the far edge on the last pixel: x 1 in a width of 1280 gives 1279.
  return {x * (m.pixelWidth - 1.0f), (1.0f - y) * (m.pixelHeight - 1.0f)};
}

// Reflects a point through centre_: with the centre at (639.5, 359.5), the point (600, 300)
// becomes (679, 419).
common::Vector2 SdlInputSource::Mirror(common::Vector2 p) const { return centre_ * 2.0f - p; }

// Finds the lowest id that is free both in the input state and among the ids handed out here.
// Checking the source's own ids too means the answer does not depend on when emitted events reach
// the state.
int SdlInputSource::FreeFingerId(const InputState& state) const {
  for (int id = 0;; ++id) {
    bool taken = state.FingerInUse(id) || id == mouseFinger_ || id == mirrorFinger_;
    for (const auto& [key, ours] : fingers_) taken = taken || ours == id;
    if (!taken) return id;
  }
}

// Lifts the fingers played by the mouse. The mirror finger may be absent, since it exists only
// while Shift is held, and the ids are cleared after the events that use them.
void SdlInputSource::EndMouseFingers(const EventSink& emit, common::Vector2 at) {
  if (mirrorFinger_ >= 0) emit(InputEvent::TouchUp(mirrorFinger_, Mirror(at)));
  if (mouseFinger_ >= 0) emit(InputEvent::TouchUp(mouseFinger_, at));
  mouseFingersOn_ = false;
  mouseFinger_ = mirrorFinger_ = -1;
}

void SdlInputSource::Poll(const InputState& state, const RawSink& raw, const EventSink& emit) {
  if (!ready_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    bool windowEvent = e.type == SDL_WINDOWEVENT || e.type == SDL_DISPLAYEVENT ||
                       e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET;
    // The raw sink sees every event, even those Translate ignores, and sees it before any input
    // event made from it.
    raw(e, windowEvent);
    Translate(e, state, emit);
  }
}

namespace {
// A switch rather than a subtraction, because the orders differ: SDL numbers the middle button
// before the right one, while here right is 1 and middle is 2. Other buttons give -1, and the
// caller drops them.
int PointerButtonFromSdl(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}
}  // namespace

// May emit no event, one or several for a single SDL event. `state` is used only to pick free
// finger ids.
void SdlInputSource::Translate(const SDL_Event& e, const InputState& state, const EventSink& emit) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat != 0) return;  // auto-repeat is not a new press
      SDL_Scancode sc = e.key.keysym.scancode;
      // Ctrl and Shift are remembered for the mouse handling below, and are still emitted as
      // ordinary keys as well.
      if (sc == SDL_SCANCODE_LCTRL || sc == SDL_SCANCODE_RCTRL) ctrlHeld_ = down;
      bool shiftChanged = false;
      if (sc == SDL_SCANCODE_LSHIFT || sc == SDL_SCANCODE_RSHIFT) {
        // True only when the flag flips, so pressing the second Shift key while the first is held
        // does not count as a change.
        shiftChanged = shiftHeld_ != down;
        shiftHeld_ = down;
      }
      Key k;
      if (KeyFromScancode(sc, k)) emit(down ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
      // Shift can add or lift the mirror finger in the middle of a drag. With no drag going on
      // only the flag changes, and the next Ctrl press of the left button reads it.
      if (shiftChanged && mouseFingersOn_) {
        if (shiftHeld_ && mirrorFinger_ < 0) {
          mirrorFinger_ = FreeFingerId(state);
          emit(InputEvent::TouchDown(mirrorFinger_, Mirror(mousePixels_)));
        } else if (!shiftHeld_ && mirrorFinger_ >= 0) {
          emit(InputEvent::TouchUp(mirrorFinger_, Mirror(mousePixels_)));
          mirrorFinger_ = -1;
        }
      }
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger: we read the finger
      common::Vector2 at = MouseToPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                                         static_cast<float>(e.motion.y));
      mousePixels_ = at;
      // While the mouse plays fingers, its motion goes out as touches only and the pointer stays
      // where it was.
      if (mouseFingersOn_) {
        emit(InputEvent::TouchMove(mouseFinger_, at));
        if (mirrorFinger_ >= 0) emit(InputEvent::TouchMove(mirrorFinger_, Mirror(at)));
        return;
      }
      Metrics m = MetricsFor(e.motion.windowID);
      // The motion is scaled like the position, and y is negated because SDL counts it downwards:
      // (3, 4) at scale 2 becomes (6, -8).
      emit(InputEvent::PointerMove(
          at, {static_cast<float>(e.motion.xrel) * m.scaleX, -static_cast<float>(e.motion.yrel) * m.scaleY}));
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int b = PointerButtonFromSdl(e.button.button);
      if (b < 0) return;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      common::Vector2 at =
          MouseToPixels(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // Ctrl matters only at the moment of the press; letting go of it during the drag does not
      // end the touch.
      if (b == 0 && down && ctrlHeld_ && !mouseFingersOn_) {
        mouseFingersOn_ = true;
        // Shift may be pressed before the mouse moves again, and the mirror finger is then placed
        // from this position.
        mousePixels_ = at;
        Metrics m = MetricsFor(e.button.windowID);
        // The midpoint between the first and last pixel, so 1280 pixels give 639.5. It is taken
        // once per press, which keeps the mirror steady if the window is resized during the drag.
        centre_ = {(m.pixelWidth - 1.0f) * 0.5f, (m.pixelHeight - 1.0f) * 0.5f};
        mouseFinger_ = FreeFingerId(state);
        emit(InputEvent::TouchDown(mouseFinger_, at));
        if (shiftHeld_) {
          // mouseFinger_ is already set at this point, so the search returns a different id.
          mirrorFinger_ = FreeFingerId(state);
          emit(InputEvent::TouchDown(mirrorFinger_, Mirror(at)));
        }
        return;
      }
      // The release must end the touches and not go out as ButtonUp, since no ButtonDown was sent
      // for this press.
      if (b == 0 && mouseFingersOn_) {
        if (!down) EndMouseFingers(emit, at);
        return;
      }
      // A click where no motion was reported (the first one after the window opened, say)
      // still happens at its own place; it moves the pointer without counting as motion.
      if (at != mousePixels_) emit(InputEvent::PointerMove(at, {}));
      mousePixels_ = at;
      emit(down ? InputEvent::ButtonDown(b) : InputEvent::ButtonUp(b));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // SDL reverses the values when the system's scroll direction is flipped; the sign turns them
      // back, so a wheel step means the same on either setting.
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      emit(InputEvent::Wheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign}));
      return;
    }
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of the mouse
      auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
      // A repeated down for a finger already tracked is ignored; a new id would replace the old
      // one, which would then never get its TouchUp.
      if (fingers_.count(key) != 0) return;
      int id = FreeFingerId(state);
      // The key includes the touch device, because a finger id need not be unique across two
      // devices.
      fingers_[key] = id;
      emit(InputEvent::TouchDown(id, FingerToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y)));
      return;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = fingers_.find(std::make_pair(e.tfinger.touchId, e.tfinger.fingerId));
      // The finger may have been forgotten when focus was lost while it was still down. SDL's
      // copies of the mouse end here too, as they were never added.
      if (it == fingers_.end()) return;
      common::Vector2 at = FingerToPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERMOTION) {
        emit(InputEvent::TouchMove(it->second, at));
      } else {
        emit(InputEvent::TouchUp(it->second, at));
        // Erased only after the event has used the id, which then becomes free for another touch.
        fingers_.erase(it);
      }
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) emit(InputEvent::Focus(true));
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // No TouchUp goes out for the dropped fingers; the focus event that follows stands for
        // their release.
        ForgetHeld();
        emit(InputEvent::Focus(false));
      }
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      // The window may report the loss of focus as well; forgetting twice does no harm.
      ForgetHeld();
      emit(InputEvent::Focus(false));
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      emit(InputEvent::Focus(true));
      return;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      emit(InputEvent::QuitRequest());
      return;
    default:
      return;
  }
}

// Losing focus releases everything in the state; the source forgets what it was tracking so
// the next press starts clean.
void SdlInputSource::ForgetHeld() {
  // mousePixels_ and last_ are kept, because they describe a position and a window size and not
  // something held down.
  fingers_.clear();
  ctrlHeld_ = shiftHeld_ = false;
  mouseFingersOn_ = false;
  mouseFinger_ = mirrorFinger_ = -1;
}

}  // namespace engine::input
