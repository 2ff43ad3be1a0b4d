#pragma once
// The graphics quality levels and the six settings each level sets. Every setting can also be
// changed on its own; the renderer reads them every frame and honours them: swap interval,
// multisample count of the scene buffer, texture size reduction (mip levels skipped on upload),
// anisotropic filtering, shadow map on/off and hard/soft, and the shadow map's size.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace common { class Log; }

namespace engine::render {

struct QualityLevel {
  std::string name;
  int vSyncCount = 0;        // vertical blanks to wait per frame (0 off)
  int antiAliasing = 0;      // multisample count: 0 (off), 2, 4 or 8
  int masterTextureLimit = 0;  // texture size reduction: 0 full size, each step halves
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Disable;
  ShadowQuality shadows = ShadowQuality::All;
  ShadowResolution shadowResolution = ShadowResolution::Medium;
};

class QualitySettings {
 public:
  explicit QualitySettings(common::Log* log = nullptr);

  // "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic", in that order.
  std::vector<std::string> names() const;
  const std::vector<QualityLevel>& levels() const { return levels_; }
  int GetQualityLevel() const { return level_; }
  // Sets all six values from the level's row. An index out of range is refused with a warning.
  // Expensive changes (the multisample buffer) always apply at the next frame here.
  void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  // The level a fresh start uses: "Good".
  static constexpr int kDefaultLevel = 3;

  int vSyncCount() const { return vSyncCount_; }
  void SetVSyncCount(int count);  // 0..4
  int antiAliasing() const { return antiAliasing_; }
  void SetAntiAliasing(int samples);  // 0, 2, 4 or 8 (1 counts as off)
  int masterTextureLimit() const { return masterTextureLimit_; }
  void SetMasterTextureLimit(int level);  // 0..8
  AnisotropicFiltering anisotropicFiltering() const { return aniso_; }
  void SetAnisotropicFiltering(AnisotropicFiltering mode);
  // The range a texture's own anisotropy level is clamped to when filtering is forced on.
  void SetAnisotropicFilteringLimits(int minLevel, int maxLevel);
  int anisoMinLevel() const { return anisoMin_; }
  int anisoMaxLevel() const { return anisoMax_; }
  ShadowQuality shadows() const { return shadows_; }
  void SetShadows(ShadowQuality q);
  ShadowResolution shadowResolution() const { return shadowResolution_; }
  void SetShadowResolution(ShadowResolution r);

  // The anisotropy a texture with its own wish `textureLevel` is drawn with (1 = off).
  int EffectiveAniso(int textureLevel) const;

  uint64_t version() const { return version_; }

 private:
  void Warn(const std::string& text) const;

  common::Log* log_;
  std::vector<QualityLevel> levels_;
  int level_ = kDefaultLevel;
  int vSyncCount_ = 0;
  int antiAliasing_ = 0;
  int masterTextureLimit_ = 0;
  AnisotropicFiltering aniso_ = AnisotropicFiltering::Enable;
  int anisoMin_ = 1;
  int anisoMax_ = 16;
  ShadowQuality shadows_ = ShadowQuality::All;
  ShadowResolution shadowResolution_ = ShadowResolution::Medium;
  uint64_t version_ = 1;
};

}  // namespace engine::render
