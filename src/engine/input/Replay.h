#pragma once
// Replay files: a JSON list of input events, each stamped with the frame (counted from 0, the
// first frame after the replay starts) or the time in seconds of real time since the replay
// started. One file uses one kind of stamp. Example:
//
//   [
//     {"frame": 0, "event": "pointerMove", "x": 640, "y": 360},
//     {"frame": 2, "event": "buttonDown", "button": 0},
//     {"frame": 3, "event": "buttonUp", "button": 0},
//     {"frame": 5, "event": "keyDown", "key": "W"},
//     {"frame": 9, "event": "touchDown", "finger": 0, "x": 100, "y": 200}
//   ]
//
// Events: keyDown/keyUp ("key": a key name, "Mouse 0" included), buttonDown/buttonUp ("button"
// 0..4), pointerMove ("x", "y", optional "dx", "dy": motion, else the distance from the previous
// pointerMove), wheel ("x", "y" in notches), touchDown/touchMove/touchUp ("finger" 0..1023, "x",
// "y"), touchCancel ("finger"), focus ("hasFocus"), quit. Positions are pixels from the bottom
// left, y up. Entries marked "initial": true come first and describe what was already held when
// a recording started: they set the state without counting as presses.
//
// A frame-stamped file may also say how long a frame ran: {"frame": 7, "event": "frameTime",
// "seconds": 0.0172}, at most one per frame. Recordings write one for every frame, because the
// smoothed axes, the timers and the number of physics steps all follow the frame lengths: played
// at those lengths, a recorded session does what it did live, not only with the same input.
// For the same reason a recording begins with the game clock as it stood: {"frame": 0,
// "initial": true, "event": "clock", "timeScale": 1, "fixedStep": 0.02, "fixedOwed": 0.0071},
// the time scale, the fixed step and the part of a fixed step owed; loading the replay sets them.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"

namespace common { class Log; }

namespace engine::input {

struct TimedInputEvent {
  int64_t frame = -1;  // frame stamp, or -1
  double time = -1.0;  // seconds stamp, or -1
  bool initial = false;
  InputEvent event;
};

struct FrameLength {
  int64_t frame = 0;
  float seconds = 0.0f;
};

struct ReplayClock {
  float timeScale = 1.0f;
  float fixedStep = 0.02f;
  double fixedOwed = 0.0;
};

struct ReplayScript {
  bool byTime = false;  // stamps are seconds rather than frames
  std::vector<TimedInputEvent> events;
  std::vector<FrameLength> frameTimes;  // by frame, ascending; only with frame stamps
  std::optional<ReplayClock> clock;

  // The recorded length of `frame`, if the script has one.
  std::optional<float> FrameTime(int64_t frame) const;
};

// Parses `text` read from `fileName`. A script that does not parse, names an unknown key or
// has an entry out of order is refused with one error line naming the file, the entry and the
// reason.
std::optional<ReplayScript> ParseReplay(const std::string& text, const std::string& fileName, common::Log& log);
std::optional<ReplayScript> LoadReplayFile(const std::string& file, common::Log& log);

// One entry per line, stamped with frames (or seconds when byTime).
std::string WriteReplay(const ReplayScript& script);
// Replaces `file` whole (temporary file, then rename), so a crash never leaves half a file.
bool SaveReplayFile(const std::string& file, const ReplayScript& script, common::Log& log);

// Writes a replay as it happens, so a long session does not pile up in memory. The entries go
// to a fresh "<file>.tmp-XXXXXX"; Close() finishes the list and renames it over `file`. Dropped without
// Close(), the temporary file is removed and `file` is left as it was.
class ReplayWriter {
 public:
  ReplayWriter() = default;
  ~ReplayWriter();
  ReplayWriter(const ReplayWriter&) = delete;
  ReplayWriter& operator=(const ReplayWriter&) = delete;

  bool Open(const std::string& file, bool byTime, common::Log& log);
  void Add(const TimedInputEvent& entry);
  void AddFrameTime(const FrameLength& length);
  void AddClock(const ReplayClock& clock);  // among the "initial" entries
  bool Close(common::Log& log);
  bool isOpen() const { return out_ != nullptr; }
  std::size_t count() const { return count_; }  // input events (frame lengths not counted)
  const std::string& file() const { return file_; }

 private:
  void WriteEntry(const std::string& json);

  std::FILE* out_ = nullptr;
  std::string file_;
  std::string temp_;  // "<file>.tmp-XXXXXX" while open
  bool byTime_ = false;
  bool failed_ = false;
  std::size_t count_ = 0;
  std::size_t entries_ = 0;  // everything written, for the separators
};

}  // namespace engine::input
