#include "menus/GameSettings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace menus {

std::string FormatJsonFloat(float v) {
  if (!std::isfinite(v)) v = 0.0f;  // JSON has no infinity; the record never holds one
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  // Exponent forms ("1e-07") are valid JSON but not what readers of this file expect.
  if (s.find_first_of("eE") != std::string::npos) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, r.ptr);
  }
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
    error = std::string("member \"") + name + "\" should be an integer, got " + it->dump();
    return false;
  }
  const double d = it->get<double>();
  if (!it->is_number_integer() && d != std::floor(d)) {
    error = std::string("member \"") + name + "\" should be an integer, got " + it->dump();
    return false;
  }
  if (!std::isfinite(d) || d < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
      d > static_cast<double>(std::numeric_limits<int32_t>::max())) {
    error = std::string("member \"") + name + "\" is out of range: " + it->dump();
    return false;
  }
  out = it->is_number_integer() ? static_cast<int32_t>(it->get<int64_t>()) : static_cast<int32_t>(d);
  return true;
}

}  // namespace

std::optional<GameSettings> ParseGameSettings(const std::string& text, std::string& error) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  GameSettings s;
  if (auto it = j.find("fullscreen"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "member \"fullscreen\" should be true or false, got " + it->dump();
      return std::nullopt;
    }
    s.fullscreen = it->get<bool>();
  }
  if (!ReadInt(j, "textureQuality", s.textureQuality, error) || !ReadInt(j, "antialiasing", s.antialiasing, error) ||
      !ReadInt(j, "vSync", s.vSync, error) || !ReadInt(j, "resolutionIndex", s.resolutionIndex, error))
    return std::nullopt;
  if (auto it = j.find("musicVolume"); it != j.end()) {
    const double d = it->is_number() ? it->get<double>() : 0.0;
    if (!it->is_number() || !std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
      error = "member \"musicVolume\" should be a number, got " + it->dump();
      return std::nullopt;
    }
    s.musicVolume = static_cast<float>(d);
  }
  return s;
}

}  // namespace menus
