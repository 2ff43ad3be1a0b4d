/*
 * Sends each message to stderr, to the sink and to the in-memory list, as each is enabled. The
 * Contains and Count queries search only that list, so they find nothing logged while capture was
 * off.
 */
#include "common/Log.h"

#include <cstdio>

namespace common {

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogEntry entry{level, std::string(text)};
  if (echo_) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
  if (sink_) sink_(entry);
  // Comes last because the move empties the entry that the echo and the sink read.
  if (capture_) entries_.push_back(std::move(entry));
}

bool Log::Contains(std::string_view text) const {
  // Compares whole messages, not parts of them.
  for (const auto& e : entries_)
    if (e.text == text) return true;
  return false;
}

bool Log::Contains(LogLevel level, std::string_view text) const {
  for (const auto& e : entries_)
    if (e.level == level && e.text == text) return true;
  return false;
}

int Log::Count(std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_) n += e.text == text ? 1 : 0;
  return n;
}

int Log::CountLevel(LogLevel level) const {
  int n = 0;
  for (const auto& e : entries_) n += e.level == level ? 1 : 0;
  return n;
}

std::string FormatFloat(float v, int decimals) {
  // Even the largest float, with its sign, takes 40 characters before the point, which leaves room
  // for 22 decimals; snprintf cuts off longer text.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

std::string FormatVector(float x, float y, float z, int decimals) {
  return "(" + FormatFloat(x, decimals) + ", " + FormatFloat(y, decimals) + ", " + FormatFloat(z, decimals) + ")";
}

}  // namespace common
