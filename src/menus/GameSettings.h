#pragma once
// The settings record and its file form: a JSON object of six members in a fixed order,
// indented by four spaces, the float always written with a decimal point.
#include <cstdint>
#include <optional>
#include <string>

namespace menus {

struct GameSettings {
  bool fullscreen = false;
  int32_t textureQuality = 0;
  int32_t antialiasing = 0;
  int32_t vSync = 0;
  int32_t resolutionIndex = 0;
  float musicVolume = 0.0f;

  bool operator==(const GameSettings&) const = default;
};

// The indented text of the record.
std::string ToJsonText(const GameSettings& s);

// Reads a record from any JSON writer's text. Members may come in any order; a missing member
// keeps its default and an unknown one is ignored. Text that is not a JSON object, or a member
// of the wrong type or out of range, fails: nothing, with the reason in `error`.
std::optional<GameSettings> ParseGameSettings(const std::string& text, std::string& error);

// The shortest text that reads back as exactly `v`, always with a decimal point ("0.0", "0.7").
std::string FormatJsonFloat(float v);

}  // namespace menus
