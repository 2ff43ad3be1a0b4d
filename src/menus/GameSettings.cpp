/*
 * Writes the settings record as JSON text and reads it back. Reading runs in stages: a parse with
 * bounded nesting, a type check of each known member, then ValidateGameSettings over the filled
 * record. The stages fail differently: bad text or a wrong type rejects the whole record, while a
 * value out of range only loses its own member. Nothing is shared between calls, and problems go
 * back to the caller as text instead of being logged here.
 */
#include "menus/GameSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/BoundedFile.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace menus {

// Relies on std::to_chars without a precision, which gives the fewest digits that read back to the
// same float: 0.7f becomes "0.7", not "0.699999988".
std::string FormatJsonFloat(float v) {
  if (!std::isfinite(v)) v = 0.0f;  // JSON has no infinity; the record never holds one
  // 64 bytes hold even the longest fixed form: the largest floats have 39 digits before the point,
  // and the smallest need about 45 places after it.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Exponent forms ("1e-07") are valid JSON but not what readers of this file expect.
  if (s.find_first_of("eE") != std::string::npos) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, r.ptr);
  }
  // Whole numbers come out bare, so 1 becomes "1" and then "1.0". This must follow the fixed
  // rewrite, since 1e+20 has no point after it either.
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

std::string ToJsonText(const GameSettings& s) {
  std::string t = "{\n";
  t += "    \"fullscreen\": " + std::string(s.fullscreen ? "true" : "false") + ",\n";
  t += "    \"textureQuality\": " + std::to_string(s.textureQuality) + ",\n";
  t += "    \"antialiasing\": " + std::to_string(s.antialiasing) + ",\n";
  t += "    \"vSync\": " + std::to_string(s.vSync) + ",\n";
  t += "    \"resolutionIndex\": " + std::to_string(s.resolutionIndex) + ",\n";
  t += "    \"musicVolume\": " + FormatJsonFloat(s.musicVolume) + "\n";
  t += "}";
  return t;
}

namespace {

bool ReadInt(const nlohmann::json& j, const char* name, int32_t& out, std::string& error) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = std::string("member \"") + name + "\" should be an integer, got " + engine::Excerpt(*it);
    return false;
  }
  // A double holds every 32-bit integer exactly, so the range test below is exact at both limits.
  // It also catches integers too large for int64_t before the cast further down.
  const double d = it->get<double>();
  // A whole number written as a float is accepted: 2.0 reads as 2, while 2.5 is an error.
  if (!it->is_number_integer() && d != std::floor(d)) {
    error = std::string("member \"") + name + "\" should be an integer, got " + engine::Excerpt(*it);
    return false;
  }
  if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      d > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    error = std::string("member \"") + name + "\" is out of range: " + engine::Excerpt(*it);
    return false;
  }
  out = it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : static_cast<int32_t>(d);
  return true;
}

}  // namespace

std::vector<std::string> ValidateGameSettings(GameSettings& s) {
  std::vector<std::string> warnings;
  const GameSettings defaults;
  // The caller works out `ok` before the call. The message has to be built before `v` is
  // overwritten: a textureQuality of 9 gives "textureQuality" 9 is out of range (0..8); using 0.
  auto check = [&](const char* name, int32_t& v, int32_t def, bool ok, const char* range) {
    if (ok) return;
    warnings.push_back(std::string("\"") + name + "\" " + std::to_string(v) + " is out of range (" + range +
                       "); using " + std::to_string(def));
    v = def;
  };
  check("textureQuality", s.textureQuality, defaults.textureQuality, s.textureQuality >= 0 && s.textureQuality <= kMaxTextureQuality, "0..8");
  const int32_t aa = s.antialiasing;
  check("antialiasing", s.antialiasing, defaults.antialiasing, aa == 0 || aa == 1 || aa == 2 || aa == 4 || aa == 8, "0, 1, 2, 4 or 8");
  check("vSync", s.vSync, defaults.vSync, s.vSync >= 0 && s.vSync <= kMaxVSync, "0..4");
  check("resolutionIndex", s.resolutionIndex, defaults.resolutionIndex,
        s.resolutionIndex >= 0 && s.resolutionIndex <= kMaxResolutionIndex, "0..1023");
  if (!(s.musicVolume >= 0.0f && s.musicVolume <= 1.0f)) {  // also false for NaN
    warnings.push_back("\"musicVolume\" " + FormatJsonFloat(s.musicVolume) + " is out of range (0..1); using " +
                       FormatJsonFloat(defaults.musicVolume));
    s.musicVolume = defaults.musicVolume;
  }
  return warnings;
}

std::optional<GameSettings> ParseGameSettings(const std::string& text, std::string& error,
                                              std::vector<std::string>* warnings) {
  nlohmann::json j;
  // Bounded nesting: an error line below quotes values through the JSON writer, which recurses.
  if (engine::JsonParse parsed = engine::ParseBoundedJson(text, j); !parsed.ok()) {
    error = parsed.fault == engine::JsonFault::Syntax ? std::string("not valid JSON") : parsed.reason;
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GameSettings s;
  if (auto it = j.find("fullscreen"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "member \"fullscreen\" should be true or false, got " + engine::Excerpt(*it);
      return std::nullopt;
    }
    s.fullscreen = it->get<bool>();
  }
  // The chain stops at the first member that fails, so `error` describes that one and the later
  // members are not looked at.
  if (!ReadInt(j, "textureQuality", s.textureQuality, error) || !ReadInt(j, "antialiasing", s.antialiasing, error) ||
      !ReadInt(j, "vSync", s.vSync, error) || !ReadInt(j, "resolutionIndex", s.resolutionIndex, error))
    return std::nullopt;
  if (auto it = j.find("musicVolume"); it != j.end()) {
    // The type is tested before get, and 0.0 only fills in for a non-number that the next test
    // rejects. The limit of float keeps the narrowing cast below defined: 1e300 fails here, while
    // 1.5 passes and is replaced by the range check.
    const double d = it->is_number() ? it->get<double>() : 0.0;
    if (!it->is_number() || !std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      error = "member \"musicVolume\" should be a number, got " + engine::Excerpt(*it);
      return std::nullopt;
    }
    s.musicVolume = static_cast<float>(d);
  }
  // Runs once all members are in place. The lines are appended, so whatever the caller already had
  // in `warnings` stays.
  std::vector<std::string> ranged = ValidateGameSettings(s);
  if (warnings) warnings->insert(warnings->end(), ranged.begin(), ranged.end());
  return s;
}

}  // namespace menus
