#pragma once
// A colour ramp kept as a content file (content/ramps/<name>.json), from which the ramp tool
// bakes a texture (content/textures/ramps/<name>.png) for shaders that look colours up by a
// number, such as the explosion shader's heat. The game itself never reads the file.
//
// File: {"gradient": {"mode": "blend" | "fixed",
//                     "colourKeys": [{"time": 0, "colour": [r, g, b]}, ...],
//                     "alphaKeys": [{"time": 0, "alpha": 1}, ...]},
//        "size": 16, "up": false, "overwriteExisting": true}
// Every member may be left out (its default). Times and colour parts lie in 0..1; each list
// holds 1 to 8 keys in increasing time.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/Colour.h"

namespace engine::render {
class Texture;
}

namespace camera {

struct GradientColourKey {
  float time = 0.0f;
  common::Colour colour = common::Colour::White();  // alpha unused
  bool operator==(const GradientColourKey&) const = default;
};

struct GradientAlphaKey {
  float time = 0.0f;
  float alpha = 1.0f;
  bool operator==(const GradientAlphaKey&) const = default;
};

enum class GradientMode { Blend, Fixed };

// Colour and alpha keys along 0..1. Between keys the colour blends linearly (or, fixed, holds
// the next key's value); before the first key and after the last it holds their values.
struct Gradient {
  static constexpr std::size_t kMaxKeys = 8;
  std::vector<GradientColourKey> colourKeys{{0.0f, common::Colour::White()}, {1.0f, common::Colour::White()}};
  std::vector<GradientAlphaKey> alphaKeys{{0.0f, 1.0f}, {1.0f, 1.0f}};
  GradientMode mode = GradientMode::Blend;

  common::Colour Evaluate(float t) const;
  bool operator==(const Gradient&) const = default;
};

class RampAsset {
 public:
  static constexpr int kMaxSize = 4096;

  Gradient gradient;
  int size = 16;                   // texels along the ramp
  bool up = false;                 // true: a column, 0 at the bottom; false: a row, 0 at the left
  bool overwriteExisting = true;   // false: the tool keeps a texture that is already there

  // Reads a ramp record; on a bad value gives null and one line "file: /json/path: reason".
  static std::unique_ptr<RampAsset> FromJson(const nlohmann::json& j, const std::string& file, std::string& error);
  static std::unique_ptr<RampAsset> Load(const std::string& path, const std::string& file, std::string& error);
  nlohmann::json ToJson() const;

  // The ramp's texels, sampled from 0 at the first texel to 1 at the last.
  std::shared_ptr<engine::render::Texture> Bake() const;

  bool operator==(const RampAsset&) const = default;
};

// Writes the baked ramp as a PNG at `pngPath` (its folder is made). A texture already there is
// kept when the ramp says not to overwrite it.
enum class RampWrite { Written, KeptExisting, Failed };
RampWrite WriteRampTexture(const RampAsset& ramp, const std::string& pngPath, std::string& error);

}  // namespace camera
