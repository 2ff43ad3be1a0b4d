/*
 * Reads, checks and writes replay files. Loading goes from a bounded read through the JSON parse
 * to ReadEntry, which checks one entry by itself, while ParseReplay checks it against the entries
 * before it. A reader reports a problem as text, and the first problem refuses the whole script.
 * Writing turns entries into JSON with one set of helpers, used both by WriteReplay, which builds
 * a string, and by ReplayWriter, which streams to a temporary file that Close renames into place.
 */
#include "engine/input/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

#include "common/Log.h"
#include "engine/core/BoundedFile.h"

namespace engine::input {

namespace {

using nlohmann::json;

struct KindName {
  InputEventKind kind;
  const char* name;
};
// Used in both directions, by KindToName when writing and by ReadEntry when reading, so a new
// event kind needs a row here as well as a case in both switches.
constexpr KindName kKinds[] = {
    {InputEventKind::KeyDown, "keyDown"},         {InputEventKind::KeyUp, "keyUp"},
    {InputEventKind::ButtonDown, "buttonDown"},   {InputEventKind::ButtonUp, "buttonUp"},
    {InputEventKind::PointerMove, "pointerMove"}, {InputEventKind::Wheel, "wheel"},
    {InputEventKind::TouchDown, "touchDown"},     {InputEventKind::TouchMove, "touchMove"},
    {InputEventKind::TouchUp, "touchUp"},         {InputEventKind::TouchCancel, "touchCancel"},
    {InputEventKind::Focus, "focus"},             {InputEventKind::Quit, "quit"},
};

const char* KindToName(InputEventKind k) {
  for (const KindName& n : kKinds)
    if (n.kind == k) return n.name;
  return "?";
}

// The error texts for the coordinate, frame and frame length limits spell the numbers out by hand,
// so a changed limit needs its message changed too.
constexpr double kMaxCoordinate = 1e6;
constexpr int64_t kMaxFrame = 1'000'000'000;
constexpr int kMaxFinger = 1023;
constexpr double kMaxFrameSeconds = 10.0;
constexpr const char* kFrameTimeEvent = "frameTime";
constexpr const char* kClockEvent = "clock";

// Checks the members one after another and fills `out` only when all three have passed. Returns
// the reason for a refusal, or an empty text.
std::string ReadClock(const json& e, ReplayClock& out) {
  struct Member {
    const char* name;
    double lo, hi;
    bool loAllowed;
    const char* range;
    double value = 0.0;
  };
  Member m[] = {{"timeScale", 0.0, 100.0, true, "0..100"},
                {"fixedStep", 0.0, 1.0, false, "above 0, at most 1"},
                {"fixedOwed", 0.0, 10.0, true, "0..10"}};
  for (Member& x : m) {
    const json* v = e.contains(x.name) ? &e[x.name] : nullptr;
    // A missing or non-numeric member becomes -1 so that get is not called on it; the test below
    // refuses it in any case.
    double d = v && v->is_number() ? v->get<double>() : -1.0;
    // With loAllowed false the lower end itself is refused: a fixedStep of 0 fails, while a
    // timeScale of 0 passes.
    if (!v || !v->is_number() || !std::isfinite(d) || d < x.lo || d > x.hi || (!x.loAllowed && d == x.lo))
      return std::string("\"") + x.name + "\" must be a number " + x.range;
    x.value = d;
  }
  out.timeScale = static_cast<float>(m[0].value);
  out.fixedStep = static_cast<float>(m[1].value);
  out.fixedOwed = m[2].value;
  return {};
}

// Each reader returns the reason an entry is wrong, or an empty text.
std::string ReadNumber(const json& e, const char* member, bool required, float& out) {
  // A missing optional member is no error and leaves `out` as it was, so a wheel entry that gives
  // only "y" keeps its default x.
  if (!e.contains(member)) return required ? std::string("needs \"") + member + "\"" : std::string();
  const json& v = e[member];
  if (!v.is_number()) return std::string("\"") + member + "\" must be a number";
  double d = v.get<double>();
  // The range is tested on the double, before the value is narrowed to float.
  if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
    return std::string("\"") + member + "\" must be within -1000000..1000000";
  out = static_cast<float>(d);
  return {};
}

std::string ReadInt(const json& e, const char* member, int lo, int hi, int& out) {
  if (!e.contains(member)) return std::string("needs \"") + member + "\"";
  const json& v = e[member];
  // The value is compared in 64 bits before it is narrowed to int, so 4294967296 is refused
  // instead of turning into 0. A number written as 2.0 is refused too, because the JSON library
  // keeps it as a floating-point value.
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    return std::string("\"") + member + "\" must be a whole number " + std::to_string(lo) + ".." + std::to_string(hi);
  out = static_cast<int>(v.get<int64_t>());
  return {};
}

// A "frameTime" entry sets `frameSeconds`, a "clock" entry `clock`; both leave `out.event` alone.
std::string ReadEntry(const json& e, bool& byTimeKnown, bool& byTime, common::Vector2& lastPointer,
                      TimedInputEvent& out, std::optional<float>& frameSeconds,
                      std::optional<ReplayClock>& clock) {
  if (!e.is_object()) return "an entry must be an object";
  bool hasFrame = e.contains("frame"), hasTime = e.contains("time");
  // Equal flags mean that both stamps are there or neither is, so one test refuses the two cases.
  if (hasFrame == hasTime) return "needs exactly one of \"frame\" and \"time\"";
  // The first entry decides the kind of stamp for the whole file; ParseReplay owns both flags and
  // passes them along from entry to entry.
  if (byTimeKnown && byTime != hasTime) return "mixes \"frame\" and \"time\" stamps (one kind per file)";
  byTimeKnown = true;
  byTime = hasTime;
  if (hasFrame) {
    const json& f = e["frame"];
    if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > kMaxFrame)
      return "\"frame\" must be a whole number 0..1000000000";
    out.frame = f.get<int64_t>();
  } else {
    const json& t = e["time"];
    if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0.0 || t.get<double>() > 1e7)
      return "\"time\" must be a number of seconds 0..10000000";
    out.time = t.get<double>();
  }
  if (e.contains("initial")) {
    if (!e["initial"].is_boolean()) return "\"initial\" must be true or false";
    out.initial = e["initial"].get<bool>();
  }
  if (!e.contains("event") || !e["event"].is_string()) return "needs \"event\"";
  std::string name = e["event"].get<std::string>();
  // Frame lengths and the clock are not input events and have no row in kKinds, so they are
  // handled and returned before the table is searched.
  if (name == kFrameTimeEvent) {
    // FrameTime looks lengths up by frame number, so a length stamped in seconds could not be
    // found again.
    if (byTime) return "\"frameTime\" needs a \"frame\" stamp";
    if (out.initial) return "a \"frameTime\" entry cannot be \"initial\"";
    const json* v = e.contains("seconds") ? &e["seconds"] : nullptr;
    if (!v || !v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0.0 ||
        v->get<double>() > kMaxFrameSeconds)
      return "\"seconds\" must be a number 0..10";
    frameSeconds = static_cast<float>(v->get<double>());
    return {};
  }
  if (name == kClockEvent) {
    if (!out.initial) return "a \"clock\" entry must be \"initial\"";
    ReplayClock c;
    if (std::string why = ReadClock(e, c); !why.empty()) return why;
    clock = c;
    return {};
  }
  const KindName* kind = nullptr;
  for (const KindName& k : kKinds)
    if (name == k.name) kind = &k;
  if (!kind) return "unknown event \"" + Excerpt(std::string_view(name)) + "\"";

  InputEvent& ev = out.event;
  ev.kind = kind->kind;
  std::string why;
  switch (ev.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp: {
      if (!e.contains("key") || !e["key"].is_string()) return "needs \"key\"";
      auto key = KeyFromName(e["key"].get<std::string>());
      if (!key) return "unknown key \"" + Excerpt(std::string_view(e["key"].get<std::string>())) + "\"";
      ev.key = *key;
      break;
    }
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp:
      // The highest button accepted is 5 - 1 = 4. The number is stored in ev.code, the same member
      // that carries the finger in touch events.
      why = ReadInt(e, "button", 0, kPointerButtonCount - 1, ev.code);
      break;
    case InputEventKind::PointerMove: {
      why = ReadNumber(e, "x", true, ev.position.x);
      if (why.empty()) why = ReadNumber(e, "y", true, ev.position.y);
      if (!why.empty()) break;
      // This is the motion when the entry gives none: after a pointerMove to (640, 360), one to
      // (650, 355) gets (10, -5).
      ev.delta = ev.position - lastPointer;
      // Giving either of the two makes both required, so a motion is never half stated and half
      // computed.
      if (e.contains("dx") || e.contains("dy")) {
        why = ReadNumber(e, "dx", true, ev.delta.x);
        if (why.empty()) why = ReadNumber(e, "dy", true, ev.delta.y);
      }
      // Updated even when the entry stated its own motion, so that a later entry without one is
      // measured from here.
      lastPointer = ev.position;
      break;
    }
    case InputEventKind::Wheel:
      why = ReadNumber(e, "x", false, ev.delta.x);
      if (why.empty()) why = ReadNumber(e, "y", false, ev.delta.y);
      break;
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
      why = ReadInt(e, "finger", 0, kMaxFinger, ev.code);
      if (why.empty()) why = ReadNumber(e, "x", true, ev.position.x);
      if (why.empty()) why = ReadNumber(e, "y", true, ev.position.y);
      break;
    case InputEventKind::TouchCancel:
      why = ReadInt(e, "finger", 0, kMaxFinger, ev.code);
      break;
    case InputEventKind::Focus:
      if (!e.contains("hasFocus") || !e["hasFocus"].is_boolean()) return "needs \"hasFocus\": true or false";
      ev.hasFocus = e["hasFocus"].get<bool>();
      break;
    case InputEventKind::Quit:
      break;
  }
  return why;
}

// Names an entry's stamp for an error text. The frame stays -1 in an entry stamped in seconds, and
// that tells the two kinds apart.
std::string StampText(const TimedInputEvent& t) {
  return t.frame >= 0 ? "frame " + std::to_string(t.frame) : "time " + common::FormatFloat(static_cast<float>(t.time), 3);
}

// Writes for each kind the members that ReadEntry asks for, so the two switches must stay in step.
// The stamp is chosen by `byTime` and not by the entry, which keeps one kind of stamp in a file.
json EntryToJson(const TimedInputEvent& t, bool byTime) {
  json e = json::object();
  if (byTime)
    e["time"] = t.time;
  else
    e["frame"] = t.frame;
  if (t.initial) e["initial"] = true;
  const InputEvent& ev = t.event;
  e["event"] = KindToName(ev.kind);
  switch (ev.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      e["key"] = std::string(KeyName(ev.key));
      break;
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp:
      e["button"] = ev.code;
      break;
    case InputEventKind::PointerMove:
      e["x"] = ev.position.x;
      e["y"] = ev.position.y;
      // The motion is written out every time, so that reading back does not compute it from the
      // previous position. A pointerMove that jumps without motion, as a click can cause, would
      // otherwise come back with some.
      e["dx"] = ev.delta.x;
      e["dy"] = ev.delta.y;
      break;
    case InputEventKind::Wheel:
      e["x"] = ev.delta.x;
      e["y"] = ev.delta.y;
      break;
    case InputEventKind::TouchDown:
    case InputEventKind::TouchMove:
    case InputEventKind::TouchUp:
      e["finger"] = ev.code;
      e["x"] = ev.position.x;
      e["y"] = ev.position.y;
      break;
    case InputEventKind::TouchCancel:
      e["finger"] = ev.code;
      break;
    case InputEventKind::Focus:
      e["hasFocus"] = ev.hasFocus;
      break;
    case InputEventKind::Quit:
      break;
  }
  return e;
}

json FrameTimeToJson(const FrameLength& f) {
  return json{{"frame", f.frame}, {"event", kFrameTimeEvent}, {"seconds", f.seconds}};
}

// The entry is marked initial and stamped 0 with either kind of stamp, because ParseReplay refuses
// a clock that is not.
json ClockToJson(const ReplayClock& c, bool byTime) {
  json e{{"initial", true},     {"event", kClockEvent},        {"timeScale", c.timeScale},
         {"fixedStep", c.fixedStep}, {"fixedOwed", c.fixedOwed}};
  if (byTime)
    e["time"] = 0;
  else
    e["frame"] = 0;
  return e;
}

}  // namespace

// A binary search, which relies on frameTimes being in ascending order. It stops at the first
// length whose frame is not below `frame`, and that may be a later one: with lengths for 3 and 7,
// asking for 5 lands on 7 and returns nothing.
std::optional<float> ReplayScript::FrameTime(int64_t frame) const {
  auto it = std::lower_bound(frameTimes.begin(), frameTimes.end(), frame,
                             [](const FrameLength& f, int64_t n) { return f.frame < n; });
  if (it == frameTimes.end() || it->frame != frame) return std::nullopt;
  return it->seconds;
}

// Each accepted entry ends up in one of three places: frameTimes, clock or events. Any refusal
// drops what was read so far, so a caller never gets part of a script. An empty list is valid and
// gives an empty script.
std::optional<ReplayScript> ParseReplay(const std::string& text, const std::string& fileName, common::Log& log) {
  json j;
  if (JsonParse parsed = ParseBoundedJson(text, j); !parsed.ok()) {  // syntax, nesting, a number too large
    log.Error(fileName + ": does not parse: " + parsed.reason + "; replay refused");
    return std::nullopt;
  }
  if (!j.is_array()) {
    log.Error(fileName + ": expected a list of timed input events; replay refused");
    return std::nullopt;
  }
  ReplayScript script;
  bool byTimeKnown = false;
  bool seenRegular = false;
  common::Vector2 lastPointer;
  std::optional<TimedInputEvent> prev;  // the stamp of the entry before
  for (std::size_t i = 0; i < j.size(); ++i) {
    TimedInputEvent t;
    std::optional<float> frameSeconds;
    std::optional<ReplayClock> clock;
    std::string why = ReadEntry(j[i], byTimeKnown, script.byTime, lastPointer, t, frameSeconds, clock);
    if (why.empty() && prev) {
      // Only a smaller stamp is refused; entries with equal stamps keep their file order, so
      // several events can fall in one frame.
      bool earlier = script.byTime ? t.time < prev->time : t.frame < prev->frame;
      if (earlier) why = StampText(t) + " comes after " + StampText(*prev) + " (entries must be in order)";
    }
    if (why.empty() && frameSeconds) {
      // Looking at the last length is enough to find a duplicate, because the order test above has
      // already ruled out going back to an earlier frame.
      if (!script.frameTimes.empty() && script.frameTimes.back().frame == t.frame)
        why = "a second \"frameTime\" for frame " + std::to_string(t.frame);
      if (why.empty()) {
        // A frame length counts as a regular entry, so no initial entry may follow it.
        seenRegular = true;
        prev = t;
        script.frameTimes.push_back({t.frame, *frameSeconds});
        continue;
      }
    }
    if (why.empty() && clock) {
      if (script.clock) why = "a second \"clock\" entry";
      if (why.empty() && seenRegular) why = "an \"initial\" entry must come before every other entry";
      if (why.empty() && (script.byTime ? t.time != 0.0 : t.frame != 0)) why = "an \"initial\" entry must be stamped 0";
      if (why.empty()) {
        // The continue below skips the assignment at the end of the loop, so the stamp has to be
        // remembered here for the next order test.
        prev = t;
        script.clock = clock;
        continue;
      }
    }
    if (why.empty()) {
      if (t.initial && seenRegular) why = "an \"initial\" entry must come before every other entry";
      if (!t.initial) seenRegular = true;
      if (t.initial && (script.byTime ? t.time != 0.0 : t.frame != 0))
        why = "an \"initial\" entry must be stamped 0";
    }
    if (!why.empty()) {
      // The number counts from 0 over the whole list, clock and frame lengths included, so it is
      // not an index into script.events.
      log.Error(fileName + ": entry " + std::to_string(i) + ": " + why + "; replay refused");
      return std::nullopt;
    }
    prev = t;
    script.events.push_back(t);
  }
  return script;
}

// A failed read logs its own error and stops here. Otherwise the path goes along as the name that
// ParseReplay puts in its messages.
std::optional<ReplayScript> LoadReplayFile(const std::string& file, common::Log& log) {
  FileBytes bytes = ReadBoundedFile(file, FileKind::Replay);
  if (bytes.status != FileReadStatus::Ok) {
    log.Error(file + ": cannot be read" + (bytes.error.empty() ? std::string() : " (" + bytes.error + ")") +
              "; replay refused");
    return std::nullopt;
  }
  return ParseReplay(bytes.bytes, file, log);
}

namespace {

// In file order: the "initial" entries, then each frame's length before that frame's events.
template <typename OnClock, typename OnEvent, typename OnFrameTime>
void ForEachEntry(const ReplayScript& script, OnClock onClock, OnEvent onEvent, OnFrameTime onFrameTime) {
  if (script.clock) onClock(*script.clock);
  const auto& ev = script.events;
  // A script stamped in seconds writes no frame lengths, since ReadEntry would refuse them on the
  // way back.
  const std::size_t times = script.byTime ? 0 : script.frameTimes.size();
  std::size_t i = 0, k = 0;
  while (i < ev.size() || k < times) {
    // Merges two lists that are each in order. On equal frames the length goes first: events at 2
    // and 3 with lengths for 2 and 3 come out as length 2, event 2, length 3, event 3. Initial
    // events skip the comparison, because ParseReplay refuses an initial entry that follows a
    // frame length.
    bool eventFirst = i < ev.size() && (ev[i].initial || k >= times || ev[i].frame < script.frameTimes[k].frame);
    if (eventFirst)
      onEvent(ev[i++]);
    else
      onFrameTime(script.frameTimes[k++]);
  }
}

}  // namespace

std::string WriteReplay(const ReplayScript& script) {
  std::string out = "[";
  bool first = true;
  auto add = [&](const json& e) {
    // The separator goes in front of each entry, so the last one is not followed by a comma. With
    // no entries at all the result is "[]" and a newline.
    out += first ? "\n  " : ",\n  ";
    out += e.dump();
    first = false;
  };
  ForEachEntry(
      script, [&](const ReplayClock& c) { add(ClockToJson(c, script.byTime)); },
      [&](const TimedInputEvent& t) { add(EntryToJson(t, script.byTime)); },
      [&](const FrameLength& f) { add(FrameTimeToJson(f)); });
  out += first ? "]\n" : "\n]\n";
  return out;
}

// The callbacks do not report failed writes; the writer remembers them, and the result of Close
// covers the whole save.
bool SaveReplayFile(const std::string& file, const ReplayScript& script, common::Log& log) {
  ReplayWriter w;
  if (!w.Open(file, script.byTime, log)) return false;
  ForEachEntry(
      script, [&](const ReplayClock& c) { w.AddClock(c); }, [&](const TimedInputEvent& t) { w.Add(t); },
      [&](const FrameLength& f) { w.AddFrameTime(f); });
  return w.Close(log);
}

ReplayWriter::~ReplayWriter() {
  if (!out_) return;
  std::fclose(out_);
  std::remove(temp_.c_str());
}

bool ReplayWriter::Open(const std::string& file, bool byTime, common::Log& log) {
  // Finishes a recording still in progress under its own name, so this must come before file_ and
  // the counters are replaced.
  if (out_) Close(log);
  file_ = file;
  byTime_ = byTime;
  failed_ = false;
  count_ = 0;
  entries_ = 0;
  // A fresh temporary made exclusively: a link or a leftover at a fixed name is never written through.
  RemoveLeftoverTemporaries(file);
  int fd = CreateTemporaryBeside(file, temp_);
  out_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  // Once fdopen succeeds the stream owns the descriptor and fclose closes it. Only when fdopen
  // fails must the descriptor be closed by itself.
  if (!out_ && fd >= 0) ::close(fd);
  if (!out_ || std::fputs("[", out_) < 0) {
    log.Error(file + ": cannot write the input recording");
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
    return false;
  }
  return true;
}

// Needs an open out_, which the callers check. A short write only sets failed_, and Close later
// turns that into an error, so a recording in progress is not interrupted.
void ReplayWriter::WriteEntry(const std::string& text) {
  std::string line = (entries_ == 0 ? "\n  " : ",\n  ") + text;
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) failed_ = true;
  ++entries_;
}

void ReplayWriter::Add(const TimedInputEvent& entry) {
  if (!out_) return;
  WriteEntry(EntryToJson(entry, byTime_).dump());
  ++count_;
}

void ReplayWriter::AddClock(const ReplayClock& clock) {
  if (!out_) return;
  WriteEntry(ClockToJson(clock, byTime_).dump());
}

void ReplayWriter::AddFrameTime(const FrameLength& length) {
  // A recording stamped in seconds drops frame lengths silently, so callers need not check the
  // kind of stamp first.
  if (!out_ || byTime_) return;
  WriteEntry(FrameTimeToJson(length).dump());
}

// Finishes the list and puts it in place of file_. Returns false when nothing is open; after a
// failure the temporary is removed.
bool ReplayWriter::Close(common::Log& log) {
  if (!out_) return false;
  const std::string temp = temp_;
  temp_.clear();
  // The order matters: the closing bracket, then the stream's buffer to the system, then the
  // system's data to the disk. The rename comes after all of them, so the final name does not
  // point to a list that is still being written.
  bool ok = !failed_ && std::fputs(entries_ == 0 ? "]\n" : "\n]\n", out_) >= 0 && std::fflush(out_) == 0 &&
            ::fsync(::fileno(out_)) == 0;
  // fclose stands on the left so that it runs even when ok is already false; the other way round,
  // a failed write would leave the stream open.
  ok = std::fclose(out_) == 0 && ok;
  out_ = nullptr;
  if (!ok || std::rename(temp.c_str(), file_.c_str()) != 0) {
    log.Error(file_ + ": cannot write the input recording");
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace engine::input
