// Quality levels and their six settings.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "common/TestRuntime.h"
#include "engine/render/QualitySettings.h"

using namespace engine::render;

namespace {

// Checks the quality settings through their public calls: switching a level replaces six values at
// once, a single setter changes its own value and pulls bad input into range with a warning, and
// the anisotropy mode decides what a texture's own level becomes. The last test covers the shadow
// enums' names, parsing and map sizes. Every test that needs settings builds its own object, so
// nothing carries over between tests, while the calls inside one test build on each other.
TEST(QualityTest, EachLevelSetsItsSixValues) {
  struct Row {
    const char* name;
    int vSync, aa, texture;
    AnisotropicFiltering aniso;
    ShadowQuality shadows;
    ShadowResolution res;
  };
  using A = AnisotropicFiltering;
  using S = ShadowQuality;
  using R = ShadowResolution;
  const Row rows[] = {{"Fastest", 0, 0, 3, A::Disable, S::Disable, R::Low},
                      {"Fast", 0, 0, 2, A::Disable, S::HardOnly, R::Low},
                      {"Simple", 0, 0, 1, A::Enable, S::All, R::Medium},
                      {"Good", 0, 0, 0, A::Enable, S::All, R::Medium},
                      {"Beautiful", 1, 2, 0, A::ForceEnable, S::All, R::High},
                      {"Fantastic", 1, 4, 0, A::ForceEnable, S::All, R::VeryHigh}};
  QualitySettings q;
  ASSERT_EQ(q.names(), (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
  EXPECT_EQ(q.GetQualityLevel(), QualitySettings::kDefaultLevel);
  // Walk down and up so every switch changes values.
  for (int i : {5, 0, 4, 1, 3, 2}) {
    // The level number is the index into the table, so the rows must stay in the order of names().
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    q.SetQualityLevel(i);
    EXPECT_EQ(q.GetQualityLevel(), i);
    EXPECT_EQ(q.vSyncCount(), r.vSync);
    EXPECT_EQ(q.antiAliasing(), r.aa);
    EXPECT_EQ(q.masterTextureLimit(), r.texture);
    EXPECT_EQ(q.anisotropicFiltering(), r.aniso);
    EXPECT_EQ(q.shadows(), r.shadows);
    EXPECT_EQ(q.shadowResolution(), r.res);
  }
}

TEST(QualityTest, SingleSettingsChangeAloneAndBadValuesAreClampedWithAWarning) {
  common::Log log = test_support::QuietLog();
  QualitySettings q(&log);
  q.SetQualityLevel(5);
  q.SetShadows(ShadowQuality::HardOnly);
  EXPECT_EQ(q.shadows(), ShadowQuality::HardOnly);
  EXPECT_EQ(q.shadowResolution(), ShadowResolution::VeryHigh) << "others keep their values";
  EXPECT_EQ(q.GetQualityLevel(), 5);
  // 3 comes down to 2 rather than up to 4, and 16 below is held at the top value, 8.
  q.SetAntiAliasing(3);
  EXPECT_EQ(q.antiAliasing(), 2);
  q.SetAntiAliasing(16);
  EXPECT_EQ(q.antiAliasing(), 8);
  q.SetVSyncCount(-1);
  EXPECT_EQ(q.vSyncCount(), 0);
  q.SetMasterTextureLimit(12);
  EXPECT_EQ(q.masterTextureLimit(), 8);
  // One warning for each corrected value: 3 and 16 samples, -1 syncs and texture limit 12. The
  // count comes before the bad level below, whose own message is checked by its text.
  EXPECT_EQ(log.CountLevel(common::LogLevel::Warning), 4);
  // Levels run from 0 to 5, so 6 is the first index past the end, and the current level stays.
  q.SetQualityLevel(6);
  EXPECT_EQ(q.GetQualityLevel(), 5);
  EXPECT_TRUE(log.Contains("Quality level 6 does not exist; there are 6"));
}

TEST(QualityTest, AnisotropyForcedOnClampsEachTexturesLevel) {
  QualitySettings q;
  q.SetAnisotropicFiltering(AnisotropicFiltering::Disable);
  EXPECT_EQ(q.EffectiveAniso(8), 1);
  q.SetAnisotropicFiltering(AnisotropicFiltering::Enable);
  EXPECT_EQ(q.EffectiveAniso(1), 1);
  EXPECT_EQ(q.EffectiveAniso(8), 8);
  q.SetAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
  q.SetAnisotropicFilteringLimits(4, 16);
  // With limits 4 to 16 a texture asking for 1 is raised to 4, and one asking for 32 is lowered to
  // 16.
  EXPECT_EQ(q.EffectiveAniso(1), 4);
  EXPECT_EQ(q.EffectiveAniso(32), 16);
}

TEST(QualityTest, ShadowNamesRoundTripAndUnknownNamesFail) {
  for (ShadowQuality s : {ShadowQuality::Disable, ShadowQuality::HardOnly, ShadowQuality::All}) {
    ShadowQuality back{};
    ASSERT_TRUE(ParseShadowQuality(ShadowQualityName(s), back));
    EXPECT_EQ(back, s);
  }
  for (ShadowResolution r : {ShadowResolution::Low, ShadowResolution::Medium, ShadowResolution::High,
                             ShadowResolution::VeryHigh}) {
    ShadowResolution back{};
    ASSERT_TRUE(ParseShadowResolution(ShadowResolutionName(r), back));
    EXPECT_EQ(back, r);
  }
  ShadowQuality q = ShadowQuality::All;
  // Parsing minds the case of letters, so an all-lower-case spelling is refused.
  EXPECT_FALSE(ParseShadowQuality("hardonly", q));
  ShadowResolution r = ShadowResolution::Low;
  EXPECT_FALSE(ParseShadowResolution("Ultra", r));
  EXPECT_EQ(ShadowMapSize(ShadowResolution::Low), 512);
  EXPECT_EQ(ShadowMapSize(ShadowResolution::VeryHigh), 4096);
}

}  // namespace
