/*
 * Keeps an image as one row-by-row RGBA byte array and counts its changes in version_. Both pixel
 * setters raise that count, and the translucency check compares it with the count of its last scan
 * to know when its answer is stale. Decoding checks the claimed size, lets stb_image expand the
 * file to RGBA and hands the result to SetPixels.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <algorithm>

#include "common/MathUtil.h"

namespace engine::render {

namespace {
// The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(common::Clamp01(v) * 255.0f + 0.5f); }
}  // namespace

Texture::Texture(int w, int h, common::Colour fill) : width_(std::max(w, 1)), height_(std::max(h, 1)) {
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = ToByte(fill.r);
    pixels_[i + 1] = ToByte(fill.g);
    pixels_[i + 2] = ToByte(fill.b);
    pixels_[i + 3] = ToByte(fill.a);
  }
}

void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
  // A 2 x 3 image needs exactly 24 bytes; on a mismatch the old pixels and version stay.
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return;
  width_ = w;
  height_ = h;
  pixels_ = std::move(rgba);
  ++version_;
}

void Texture::SetPixel(int x, int y, common::Colour c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
  ++version_;
}

bool Texture::hasTranslucentTexels() const {
  // translucentVersion_ starts at 0 and version_ at 1, so the first call scans.
  if (translucentVersion_ != version_) {
    translucent_ = false;
    for (std::size_t i = 3; i < pixels_.size(); i += 4)
      if (pixels_[i] < 255) {
        translucent_ = true;
        break;
      }
    translucentVersion_ = version_;
  }
  return translucent_;
}

common::Colour Texture::GetPixel(int x, int y) const {
  // Must come before the clamps: an empty texture has no valid index to clamp to.
  if (width_ == 0 || height_ == 0) return {};
  x = common::Clamp(x, 0, width_ - 1);
  y = common::Clamp(y, 0, height_ - 1);
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return {static_cast<float>(pixels_[i]) / 255.0f, static_cast<float>(pixels_[i + 1]) / 255.0f,
          static_cast<float>(pixels_[i + 2]) / 255.0f, static_cast<float>(pixels_[i + 3]) / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<uint8_t>& bytes, std::string& error) {
  if (bytes.empty()) {
    error = "the file is empty";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // A small file can claim a huge picture; the header is checked before any pixel is decoded.
  constexpr int kMaxSide = 8192;
  // An unreadable header falls through, so the load below fails and supplies the reason.
  if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) &&
      (w > kMaxSide || h > kMaxSide)) {
    error = "the image is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than " +
            std::to_string(kMaxSide) + " on a side";
    return nullptr;
  }
  // The final 4 forces four channels whatever the file holds, which is the layout SetPixels checks
  // for.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable image (") + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  t->SetPixels(w, h, std::vector<uint8_t>(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4));
  // The vector above holds its own copy, so stb_image's buffer can go.
  stbi_image_free(data);
  return t;
}

std::shared_ptr<Texture> Texture::MagentaFallback() {
  auto t = std::make_shared<Texture>(4, 4, common::Colour{1, 0, 1, 1});
  t->filterMode = FilterMode::Point;
  t->isFallback = true;
  return t;
}

}  // namespace engine::render
