#pragma once
// The game's three log levels. Messages are data: callers pass the exact text and it is kept as is.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  // Echo to stderr ("[info] text"); on by default so a running game shows its log.
  void SetEcho(bool on) { echo_ = on; }
  // Keep every entry in memory so tests (and the scenario runner) can read them back.
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<LogEntry>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }
  // Extra listener (a console overlay, a file); one at a time.
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // Test helpers.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(std::string_view text) const;
  int CountLevel(LogLevel level) const;

 private:
  bool echo_ = true;
  bool capture_ = false;
  std::vector<LogEntry> entries_;
  Sink sink_;
};

// Small formatting helpers (no <format> in GCC 12).
std::string FormatFloat(float v, int decimals);
std::string FormatVector(float x, float y, float z, int decimals = 1);

}  // namespace common
