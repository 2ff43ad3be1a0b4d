#pragma once
// One thing that happened at an input device, already in our terms: key names, pointer
// buttons 0..4, small finger ids, pixel positions with the origin at the bottom left and y up.
// The live source, replay files, recordings and tests all speak in these events, so a replay
// drives exactly the state that the live source drove.
#include "common/Vector.h"
#include "engine/input/Keys.h"

namespace engine::input {

enum class InputEventKind {
  KeyDown,
  KeyUp,
  ButtonDown,   // pointer button `code` (mouse)
  ButtonUp,
  PointerMove,  // pointer at `position`, moved by `delta` (pixels)
  Wheel,        // `delta`: wheel notches, y positive away from the player
  TouchDown,    // finger `code` touches at `position`
  TouchMove,
  TouchUp,
  TouchCancel,  // the system took the finger away (the touch ends without a lift)
  Focus,        // `hasFocus`: the application gained or lost focus; losing it releases everything
  Quit,         // the player or the system asked the application to close
};

struct InputEvent {
  InputEventKind kind = InputEventKind::KeyDown;
  Key key = Key::A;            // KeyDown, KeyUp
  int code = 0;                // pointer button or finger id
  common::Vector2 position;    // PointerMove, Touch*
  common::Vector2 delta;       // PointerMove motion, Wheel amount
  bool hasFocus = false;       // Focus

  static InputEvent KeyDown(Key k) { return Keyed(InputEventKind::KeyDown, k); }
  static InputEvent KeyUp(Key k) { return Keyed(InputEventKind::KeyUp, k); }
  static InputEvent ButtonDown(int button) { return Coded(InputEventKind::ButtonDown, button, {}); }
  static InputEvent ButtonUp(int button) { return Coded(InputEventKind::ButtonUp, button, {}); }
  static InputEvent PointerMove(common::Vector2 to, common::Vector2 by) {
    InputEvent e;
    e.kind = InputEventKind::PointerMove;
    e.position = to;
    e.delta = by;
    return e;
  }
  static InputEvent Wheel(common::Vector2 notches) {
    InputEvent e;
    e.kind = InputEventKind::Wheel;
    e.delta = notches;
    return e;
  }
  static InputEvent TouchDown(int finger, common::Vector2 at) { return Coded(InputEventKind::TouchDown, finger, at); }
  static InputEvent TouchMove(int finger, common::Vector2 to) { return Coded(InputEventKind::TouchMove, finger, to); }
  static InputEvent TouchUp(int finger, common::Vector2 at) { return Coded(InputEventKind::TouchUp, finger, at); }
  static InputEvent TouchCancel(int finger) { return Coded(InputEventKind::TouchCancel, finger, {}); }
  static InputEvent Focus(bool gained) {
    InputEvent e;
    e.kind = InputEventKind::Focus;
    e.hasFocus = gained;
    return e;
  }
  static InputEvent QuitRequest() {
    InputEvent e;
    e.kind = InputEventKind::Quit;
    return e;
  }

  bool operator==(const InputEvent&) const = default;

 private:
  static InputEvent Keyed(InputEventKind kind, Key k) {
    InputEvent e;
    e.kind = kind;
    e.key = k;
    return e;
  }
  static InputEvent Coded(InputEventKind kind, int code, common::Vector2 at) {
    InputEvent e;
    e.kind = kind;
    e.code = code;
    e.position = at;
    return e;
  }
};

}  // namespace engine::input
