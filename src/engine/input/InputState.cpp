/*
 * Builds one frame's keys, pointer and touches from a stream of events. BeginFrame must run before
 * the frame's Apply calls: it clears the one-frame edges and motion sums, drops finished touches
 * and carries out endings put off from the frame before. Key changes pass through SetKey, and
 * pointer buttons reach it through SetPointerSource, which merges mouse and finger. touches_ and
 * extras_ are parallel and must grow, shrink and shift together.
 */
#include "engine/input/InputState.h"

namespace engine::input {

namespace {
// PointerHeldByMouse() in the header tests this bit as a literal 1, so the two must change
// together.
constexpr uint8_t kFromMouse = 1;
constexpr uint8_t kFromFinger = 2;

// Looks at the phase alone: a touch whose end is put off to the next frame still counts as live
// here, so callers that need a finger really down also test the two flags in extras_.
bool Live(TouchPhase p) { return p != TouchPhase::Ended && p != TouchPhase::Canceled; }
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

void InputState::BeginFrame() {
  down_.fill(0);
  up_.fill(0);
  anyDown_ = false;
  pointerDelta_ = {};
  wheel_ = {};

  // Compacts both vectors in place and keeps their order; `kept` never passes `i`, so no entry is
  // overwritten before it is read.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < touches_.size(); ++i) {
    if (!Live(touches_[i].phase)) continue;
    touches_[kept] = touches_[i];
    extras_[kept] = extras_[i];
    ++kept;
  }
  touches_.resize(kept);
  extras_.resize(kept);

  for (std::size_t i = 0; i < touches_.size(); ++i) {
    Touch& t = touches_[i];
    TouchExtra& x = extras_[i];
    t.deltaPosition = {};
    x.frameStart = t.position;
    // Runs after up_ was cleared, so a button release caused by EndTouch shows in the new frame. A
    // tap within frame N reads Began in N, Ended in N+1 and is gone in N+2.
    if (x.endNextFrame || x.cancelNextFrame) {
      TouchPhase how = x.cancelNextFrame ? TouchPhase::Canceled : TouchPhase::Ended;
      x.endNextFrame = x.cancelNextFrame = false;
      t.phase = TouchPhase::Stationary;  // so EndTouch sees a live touch
      EndTouch(i, how);
    } else {
      t.phase = TouchPhase::Stationary;
    }
  }
}

// Counts finished touches too, so an id stays in use until its entry leaves the list.
bool InputState::FingerInUse(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return true;
  return false;
}

// Skips touches already due to end. A finger that goes down, up and down again in one frame
// therefore gets a second entry with the same id.
int InputState::FindLiveTouch(int fingerId) const {
  for (std::size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].fingerId == fingerId && Live(touches_[i].phase) && !extras_[i].endNextFrame &&
        !extras_[i].cancelNextFrame)
      return static_cast<int>(i);
  return -1;
}

void InputState::SetKey(Key k, bool held) {
  std::size_t i = KeyIndex(k);
  // Repeats are dropped, which keeps heldCount_ exact and stops key repeat from making new
  // presses. A press and release in one frame set both edges and leave the key not held.
  if ((held_[i] != 0) == held) return;
  held_[i] = held ? 1 : 0;
  if (held) {
    down_[i] = 1;
    anyDown_ = true;
    ++heldCount_;
  } else {
    up_[i] = 1;
    --heldCount_;
  }
}

void InputState::SetPointerSource(int button, uint8_t sourceBit, bool held) {
  if (button < 0 || button >= kPointerButtonCount) return;
  uint8_t& s = pointerSources_[static_cast<std::size_t>(button)];
  // The key is held while any bit is set: with mouse and finger both down the value is 3, and
  // lifting the mouse leaves 2, so no release is reported yet.
  s = held ? static_cast<uint8_t>(s | sourceBit) : static_cast<uint8_t>(s & ~sourceBit);
  SetKey(PointerButtonKey(button), s != 0);
}

void InputState::EndTouch(std::size_t index, TouchPhase how) {
  Touch& t = touches_[index];
  if (t.phase == TouchPhase::Began) {
    // Keep the Began frame visible: the touch ends in the next frame.
    (how == TouchPhase::Canceled ? extras_[index].cancelNextFrame : extras_[index].endNextFrame) = true;
    return;
  }
  t.phase = how;
  if (t.fingerId == primaryFinger_) {
    primaryFinger_ = -1;
    SetPointerSource(0, kFromFinger, false);
  }
}

void InputState::ReleaseEverything() {
  for (std::size_t i = 0; i < kKeyCount; ++i)
    if (held_[i] != 0) SetKey(static_cast<Key>(i), false);
  // A stale mouse bit would press the button again later: a finger lifting would leave 1, which
  // SetPointerSource reads as held.
  pointerSources_.fill(0);
  for (std::size_t i = 0; i < touches_.size(); ++i)
    if (Live(touches_[i].phase) && !extras_[i].endNextFrame && !extras_[i].cancelNextFrame)
      EndTouch(i, TouchPhase::Canceled);
  // A touch that began this frame ends next frame, but it no longer holds the button.
  primaryFinger_ = -1;
}

void InputState::Apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp: {
      bool held = e.kind == InputEventKind::KeyDown;
      // Mouse keys must go through the source bits, or the next finger change would recompute the
      // button without them. The subtraction relies on the mouse keys having consecutive values.
      int mouse = static_cast<int>(e.key) - static_cast<int>(Key::Mouse0);
      if (mouse >= 0 && mouse < kPointerButtonCount)
        SetPointerSource(mouse, kFromMouse, held);
      else
        SetKey(e.key, held);
      break;
    }
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp:
      SetPointerSource(e.code, kFromMouse, e.kind == InputEventKind::ButtonDown);
      break;
    case InputEventKind::PointerMove:
      pointerPosition_ = e.position;
      // Motion adds up while the position takes the last value: moves by (3,0) and (2,1) give a
      // delta of (5,1).
      pointerDelta_ += e.delta;
      break;
    case InputEventKind::Wheel:
      wheel_ += e.delta;
      break;
    case InputEventKind::TouchDown: {
      if (FindLiveTouch(e.code) >= 0) {  // a repeated down is a move
        Apply(InputEvent::TouchMove(e.code, e.position));
        break;
      }
      bool anyDown = false;
      for (std::size_t i = 0; i < touches_.size(); ++i)
        if (Live(touches_[i].phase) && !extras_[i].endNextFrame && !extras_[i].cancelNextFrame) anyDown = true;
      touches_.push_back({e.code, e.position, {}, TouchPhase::Began});
      extras_.push_back({e.position});
      // Only a finger that lands while no other is down may take button 0; a second finger does
      // not inherit it when the first lifts. The jump from the old pointer position counts as
      // motion.
      if (!anyDown && primaryFinger_ < 0) {
        primaryFinger_ = e.code;
        pointerDelta_ += e.position - pointerPosition_;
        pointerPosition_ = e.position;
        SetPointerSource(0, kFromFinger, true);
      }
      break;
    }
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
    case InputEventKind::TouchCancel: {
      int found = FindLiveTouch(e.code);
      if (found < 0) break;  // a finger we never saw go down
      auto i = static_cast<std::size_t>(found);
      Touch& t = touches_[i];
      if (e.kind != InputEventKind::TouchCancel) {
        if (t.fingerId == primaryFinger_) {
          // Uses the touch's previous position, so it must precede the update of t.position.
          pointerDelta_ += e.position - t.position;
          pointerPosition_ = e.position;
        }
        t.position = e.position;
        // Measured from the start of the frame, not summed: moving from x 10 to 14 and back to 10
        // gives zero and reads Stationary.
        t.deltaPosition = t.position - extras_[i].frameStart;
        if (t.phase != TouchPhase::Began)
          t.phase = t.deltaPosition == common::Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
      }
      if (e.kind == InputEventKind::TouchUp) EndTouch(i, TouchPhase::Ended);
      if (e.kind == InputEventKind::TouchCancel) EndTouch(i, TouchPhase::Canceled);
      break;
    }
    case InputEventKind::Focus:
      // Gaining focus restores nothing; a key released here reads as held again only after a new
      // KeyDown.
      if (!e.hasFocus) ReleaseEverything();
      break;
    case InputEventKind::Quit:
      break;
  }
}

}  // namespace engine::input
