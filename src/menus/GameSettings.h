#pragma once
// The settings record and its file form: a JSON object of six members in a fixed order,
// indented by four spaces, the float always written with a decimal point.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// What the engine can honour: texture reduction 0..8, antialiasing samples 0, 1, 2, 4 or 8,
// vertical-sync count 0..4, a resolution index 0..1023 (larger than the device's list is fine:
// the drop-down clamps it), music volume 0..1.
constexpr int32_t kMaxTextureQuality = 8;
constexpr int32_t kMaxVSync = 4;
constexpr int32_t kMaxResolutionIndex = 1023;

// Replaces every member out of range by its default; one line per member replaced.
std::vector<std::string> ValidateGameSettings(GameSettings& s);

// Reads a record from any JSON writer's text. Members may come in any order; a missing member
// keeps its default and an unknown one is ignored. Text that is not a JSON object, or a member
// of the wrong type or beyond a 32-bit integer, fails: nothing, with the reason in `error`. A
// member out of its range takes its default, with a line in `warnings`.
std::optional<GameSettings> ParseGameSettings(const std::string& text, std::string& error,
                                              std::vector<std::string>* warnings = nullptr);

// The shortest text that reads back as exactly `v`, always with a decimal point ("0.0", "0.7").
std::string FormatJsonFloat(float v);

}  // namespace menus
