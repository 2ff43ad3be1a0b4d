#pragma once
// Named virtual axes and buttons, read from config/input.json. Which keys drive "Horizontal" or
// "Fire1" is data a designer edits, not code.
#include <string>
#include <vector>

#include "engine/input/Keys.h"

namespace common { class Log; }

namespace engine::input {

enum class AxisSource { Keys, PointerX, PointerY, WheelX, WheelY };

struct AxisBinding {
  std::string name;
  AxisSource source = AxisSource::Keys;
  std::vector<Key> negative;  // Keys: any held pulls towards -1
  std::vector<Key> positive;  // Keys: any held pulls towards +1; both sides held cancel
  // Keys: units per second the smoothed value moves towards a held side (0, the default in a
  // file: jumps at once) and, for gravity, back to rest when nothing is held (0: at once).
  // Pointer and wheel: factor on the motion (default 1).
  float sensitivity = 1.0f;
  float gravity = 0.0f;
  float dead = 0.0f;  // smoothed values nearer 0 than this read 0
  bool snap = false;  // Keys: reversing direction restarts from 0 instead of sliding through it
  bool invert = false;
};

struct ButtonBinding {
  std::string name;
  std::vector<Key> keys;
};

struct InputConfig {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;

  // The set the game ships with; used when the content file is missing.
  static InputConfig Defaults();
  // Reads `file`. Entries that are wrong are logged (file, entry, reason) and left out; a file
  // that is missing or does not parse is logged and the defaults are used.
  static InputConfig Load(const std::string& file, common::Log& log);
};

}  // namespace engine::input
