#pragma once
// A runtime with the input service over the game's own content (config/input.json), driven
// frame by frame. Events queued before a Tick are that frame's input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace inputtest {

inline constexpr float kFrame = 1.0f / 60.0f;

// Everything a frame's state holds, printable, so two runs can be compared frame by frame.
inline std::string Snapshot(const engine::input::Input& in, bool smoothedAxes = true) {
  using namespace engine::input;
  std::string s;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    Key k = static_cast<Key>(i);
    if (in.KeyHeld(k) || in.KeyPressed(k) || in.KeyReleased(k))
      s += std::string(KeyName(k)) + (in.KeyHeld(k) ? " held" : "") + (in.KeyPressed(k) ? " pressed" : "") +
           (in.KeyReleased(k) ? " released" : "") + "; ";
  }
  auto v = [](common::Vector2 p) { return common::FormatFloat(p.x, 3) + "," + common::FormatFloat(p.y, 3); };
  s += "pointer " + v(in.pointerPosition()) + " d " + v(in.pointerDelta()) + " wheel " + v(in.wheelDelta()) + "; ";
  for (const Touch& t : in.touches())
    s += "touch " + std::to_string(t.fingerId) + " " + TouchPhaseName(t.phase) + " " + v(t.position) + " d " +
         v(t.deltaPosition) + "; ";
  for (const AxisBinding& a : in.config().axes)
    s += a.name + "=" + common::FormatFloat(smoothedAxes ? in.Axis(a.name) : in.AxisRaw(a.name), 4) + " ";
  for (const ButtonBinding& b : in.config().buttons)
    if (in.ButtonHeld(b.name) || in.ButtonPressed(b.name) || in.ButtonReleased(b.name))
      s += b.name + (in.ButtonHeld(b.name) ? "+" : "") + (in.ButtonPressed(b.name) ? "v" : "") +
           (in.ButtonReleased(b.name) ? "^" : "") + " ";
  return s;
}

class InputTest : public testing::Test {
 protected:
  explicit InputTest(engine::input::InputSourceKind kind = engine::input::InputSourceKind::Replay)
      : rt_(test_support::CapturedLog()),
        input_(engine::input::InstallInput(rt_, kind)) {}

  void Tick(std::vector<engine::input::InputEvent> events = {}) {
    for (const auto& e : events) input_.Queue(e);
    rt_.Tick(kFrame);
  }

  engine::Runtime rt_;
  engine::input::Input& input_;
};

}  // namespace inputtest
