/*
 * Keeps the graphics settings in force, filled from a table of preset levels and then open to
 * change one at a time. A level's row is copied into separate members, so a later single change
 * leaves both the table and the reported level index as they were. Each setter that accepts its
 * input raises version_, even when the value stays the same. Numbers out of range are pulled to a
 * supported value, while an unknown level index changes nothing. The shadow name and size helpers
 * need no object.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "common/Log.h"

namespace engine::render {

const char* ShadowQualityName(ShadowQuality q) {
  switch (q) {
    case ShadowQuality::Disable: return "Disable";
    case ShadowQuality::HardOnly: return "HardOnly";
    case ShadowQuality::All: return "All";
  }
  // Reached only when q holds a number outside the enumeration, for instance after a cast.
  return "Disable";
}

const char* ShadowResolutionName(ShadowResolution r) {
  switch (r) {
    case ShadowResolution::Low: return "Low";
    case ShadowResolution::Medium: return "Medium";
    case ShadowResolution::High: return "High";
    case ShadowResolution::VeryHigh: return "VeryHigh";
  }
  return "Low";
}

// Matches against ShadowQualityName, so the spellings live in one place. A new enumerator must
// also join the list here, or its name will not parse. On failure out keeps its old value.
bool ParseShadowQuality(const std::string& name, ShadowQuality& out) {
  for (ShadowQuality q : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All})
    if (name == ShadowQualityName(q)) {
      out = q;
      return true;
    }
  return false;
}

bool ParseShadowResolution(const std::string& name, ShadowResolution& out) {
  for (ShadowResolution r : {ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High,
                             ShadowResolution::VeryHigh})
    if (name == ShadowResolutionName(r)) {
      out = r;
      return true;
    }
  return false;
}

int ShadowMapSize(ShadowResolution r) {
  switch (r) {
    case ShadowResolution::Low: return 512;
    case ShadowResolution::Medium: return 1024;
    case ShadowResolution::High: return 2048;
    case ShadowResolution::VeryHigh: return 4096;
  }
  return 1024;
}

QualitySettings::QualitySettings(common::Log* log) : log_(log) {
  using A = AnisotropicFiltering;
  using S = ShadowQuality;
  using R = ShadowResolution;
  // Values follow the member order of QualityLevel. A row's position is its level number, so
  // inserting one shifts the levels after it and what kDefaultLevel selects.
  levels_ = {
      {"Fastest", 0, 0, 3, A::Disable, S::Disable, R::Low},
      {"Fast", 0, 0, 2, A::Disable, S::HardOnly, R::Low},
      {"Simple", 0, 0, 1, A::Enable, S::All, R::Medium},
      {"Good", 0, 0, 0, A::Enable, S::All, R::Medium},
      {"Beautiful", 1, 2, 0, A::ForceEnable, S::All, R::High},
      {"Fantastic", 1, 4, 0, A::ForceEnable, S::All, R::VeryHigh},
  };
  // Needs the filled table, since an empty one would refuse the index. It leaves version_ at 2.
  SetQualityLevel(kDefaultLevel);
}

void QualitySettings::Warn(const std::string& text) const {
  if (log_) log_->Warning(text);
}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const auto& l : levels_) out.push_back(l.name);
  return out;
}

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  if (index < 0 || index >= static_cast<int>(levels_.size())) {
    Warn("Quality level " + std::to_string(index) + " does not exist; there are " + std::to_string(levels_.size()));
    return;
  }
  // The anisotropy limits are not part of a level and survive the switch.
  const QualityLevel& l = levels_[static_cast<std::size_t>(index)];
  level_ = index;
  vSyncCount_ = l.vSyncCount;
  antiAliasing_ = l.antiAliasing;
  masterTextureLimit_ = l.masterTextureLimit;
  aniso_ = l.anisotropicFiltering;
  shadows_ = l.shadows;
  shadowResolution_ = l.shadowResolution;
  ++version_;
}

void QualitySettings::SetVSyncCount(int count) {
  int c = std::clamp(count, 0, 4);
  if (c != count) Warn("Vertical sync count " + std::to_string(count) + " is outside 0..4; using " + std::to_string(c));
  vSyncCount_ = c;
  ++version_;
}

void QualitySettings::SetAntiAliasing(int samples) {
  // Rounds down to a supported count: 3 gives 2, 6 gives 4, 16 gives 8, and negatives give 0.
  int s = samples <= 1 ? 0 : (samples < 4 ? 2 : (samples < 8 ? 4 : 8));
  if (s != samples && samples != 1)
    Warn("Antialiasing takes 0, 2, 4 or 8 samples; " + std::to_string(samples) + " becomes " + std::to_string(s));
  antiAliasing_ = s;
  ++version_;
}

void QualitySettings::SetMasterTextureLimit(int level) {
  int l = std::clamp(level, 0, 8);
  if (l != level) Warn("Texture size reduction " + std::to_string(level) + " is outside 0..8; using " + std::to_string(l));
  masterTextureLimit_ = l;
  ++version_;
}

void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering mode) {
  aniso_ = mode;
  ++version_;
}

void QualitySettings::SetAnisotropicFilteringLimits(int minLevel, int maxLevel) {
  anisoMin_ = std::clamp(minLevel, 1, 16);
  // Uses the minimum just clamped as its lower bound, so the range is never inverted: limits 8 and
  // 4 become 8 and 8.
  anisoMax_ = std::clamp(maxLevel, anisoMin_, 16);
  ++version_;
}

void QualitySettings::SetShadows(ShadowQuality q) {
  shadows_ = q;
  ++version_;
}

void QualitySettings::SetShadowResolution(ShadowResolution r) {
  shadowResolution_ = r;
  ++version_;
}

int QualitySettings::EffectiveAniso(int textureLevel) const {
  switch (aniso_) {
    case AnisotropicFiltering::Disable: return 1;
    case AnisotropicFiltering::Enable: return std::clamp(textureLevel, 1, 16);
    // With limits 4 and 8, a wish of 1 gives 4 and a wish of 16 gives 8.
    case AnisotropicFiltering::ForceEnable: return std::clamp(std::max(textureLevel, anisoMin_), anisoMin_, anisoMax_);
  }
  return 1;
}

}  // namespace engine::render
