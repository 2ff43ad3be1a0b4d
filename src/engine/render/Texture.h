#pragma once
// An RGBA image with 8 bits per channel, kept in memory so the renderer can re-upload it when
// the texture size reduction changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Colour.h"
#include "engine/core/Asset.h"

namespace engine::render {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture : public engine::Asset {
 public:
  Texture() = default;
  Texture(int w, int h, common::Colour fill = common::Colour::White());

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows from the top, four bytes per texel.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int w, int h, std::vector<uint8_t> rgba);
  void SetPixel(int x, int y, common::Colour c);
  common::Colour GetPixel(int x, int y) const;

  FilterMode filterMode = FilterMode::Trilinear;
  WrapMode wrapMode = WrapMode::Repeat;
  // Per-texture anisotropy wish (1 = off); the quality settings clamp or force it.
  int anisoLevel = 1;
  // A stand-in for an image that could not be read: plain magenta.
  bool isFallback = false;

  uint64_t version() const { return version_; }
  // Whether any texel is less than fully opaque (worked out again only after a change).
  bool hasTranslucentTexels() const;

  // Decodes a PNG (or any format stb_image reads). Null, with `error` set, on failure.
  static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes, std::string& error);
  static std::shared_ptr<Texture> MagentaFallback();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  mutable uint64_t translucentVersion_ = 0;
  mutable bool translucent_ = false;
};

}  // namespace engine::render
