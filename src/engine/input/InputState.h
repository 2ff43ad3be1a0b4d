#pragma once
// The input of one frame, built from events. Owned by the Input service; tests can drive one on
// its own. BeginFrame() ages the previous frame (presses become holds, lifted touches leave the
// list), then Apply() takes the frame's events in order.
#include <array>
#include <cstdint>
#include <vector>

#include "common/Vector.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Keys.h"

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  common::Vector2 position;       // pixels, origin bottom left, y up
  common::Vector2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;

  bool operator==(const Touch&) const = default;
};

class InputState {
 public:
  void BeginFrame();
  void Apply(const InputEvent& event);

  // Keys (mouse buttons are the keys "Mouse 0".."Mouse 4").
  bool KeyHeld(Key k) const { return held_[KeyIndex(k)] != 0; }
  bool KeyDown(Key k) const { return down_[KeyIndex(k)] != 0; }
  bool KeyUp(Key k) const { return up_[KeyIndex(k)] != 0; }
  bool AnyKeyHeld() const { return heldCount_ > 0; }
  bool AnyKeyDown() const { return anyDown_; }

  // Pointer: the mouse, or the first finger that touched down while no other finger was down.
  common::Vector2 pointerPosition() const { return pointerPosition_; }
  common::Vector2 pointerDelta() const { return pointerDelta_; }
  common::Vector2 wheel() const { return wheel_; }

  // Touches in index order: oldest first. A lifted finger stays in the list with its Ended (or
  // Canceled) phase for one frame and is gone the frame after, so later fingers move down.
  const std::vector<Touch>& touches() const { return touches_; }
  bool FingerInUse(int fingerId) const;
  // The finger that holds pointer button 0, or -1.
  int primaryFinger() const { return primaryFinger_; }
  // Whether the mouse itself (not a finger) holds pointer button `button`.
  bool PointerHeldByMouse(int button) const {
    return button >= 0 && button < kPointerButtonCount && (pointerSources_[static_cast<std::size_t>(button)] & 1) != 0;
  }

 private:
  struct TouchExtra {
    common::Vector2 frameStart;  // position at the start of the frame (for deltaPosition)
    bool endNextFrame = false;   // went down and up in one frame: Began now, Ended next frame
    bool cancelNextFrame = false;
  };

  void SetKey(Key k, bool held);
  void SetPointerSource(int button, uint8_t sourceBit, bool held);
  void EndTouch(std::size_t index, TouchPhase how);
  int FindLiveTouch(int fingerId) const;
  void ReleaseEverything();

  std::array<uint8_t, kKeyCount> held_{};
  std::array<uint8_t, kKeyCount> down_{};
  std::array<uint8_t, kKeyCount> up_{};
  int heldCount_ = 0;
  bool anyDown_ = false;

  // Which devices hold each pointer button: bit 0 the mouse, bit 1 the primary finger.
  std::array<uint8_t, kPointerButtonCount> pointerSources_{};
  int primaryFinger_ = -1;

  common::Vector2 pointerPosition_;
  common::Vector2 pointerDelta_;
  common::Vector2 wheel_;

  std::vector<Touch> touches_;
  std::vector<TouchExtra> extras_;  // parallel to touches_
};

}  // namespace engine::input
