// When the advert components initialise, load and show adverts, against the desktop stand-ins.
#include "services/Adverts.h"

#include <algorithm>
#include <vector>

#include "services/ServicesFixture.h"

namespace services_test {
namespace {

using engine::platform::BannerPosition;
using services::AdServiceInitializer;
using services::Ads;
using services::Banner;
using services::InterstitialAds;

TEST_F(ServicesTest, VideoIsOfferedOnTheFirstAndEveryFourthStartOnly) {
  Start();
  adverts().Initialise("video-game", true);
  std::vector<int> shownAt;
  for (int n = 1; n <= 6; ++n) {
    Seconds(2.0);  // long enough for the placement to load (again)
    if (!StartScene<Ads>(n).empty()) shownAt.push_back(n);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{1, 5}));
  EXPECT_EQ(Ads::loadCount(), 6);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ServicesTest, AMissedVideoOfferIsNotRepeatedLater) {
  Start();
  // Not initialised yet: the first start's offer finds nothing ready.
  EXPECT_EQ(StartScene<Ads>(1), "");
  EXPECT_EQ(Ads::loadCount(), 1);
  adverts().Initialise("video-game", true);
  Seconds(2.0);
  EXPECT_TRUE(adverts().IsReady("video"));
  EXPECT_FALSE(adverts().overlay().fullScreen);
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(StartScene<Ads>(n), "") << n;
  EXPECT_EQ(StartScene<Ads>(5), "video");
}

TEST_F(ServicesTest, InterstitialIsRequestedAtEveryStartAndOfferedOnEveryThird) {
  struct Case {
    double load;
    std::vector<int> shown;  // starts on which an advert reached the screen
  };
  // With a load that takes time, the offer right after the request always finds it loading.
  const Case cases[] = {{0.0, {1, 4, 7}}, {1.5, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    SetAdvertLoad(c.load);
    Start();
    InterstitialAds::ResetLoadCount();
    std::vector<int> shownAt;
    std::vector<std::shared_ptr<engine::platform::InterstitialAdvert>> made;
    for (int n = 1; n <= 7; ++n) {
      auto* ads = Add<InterstitialAds>("Adverts " + std::to_string(n));
      Frames(1);
      ASSERT_TRUE(ads->interstitial());
      made.push_back(ads->interstitial());
      if (adverts().overlay().fullScreen) {
        EXPECT_EQ(adverts().overlay().fullScreenKind, "interstitial");
        EXPECT_EQ(adverts().overlay().fullScreenName, "unit-7");
        shownAt.push_back(n);
      }
      adverts().CloseFullScreen();
    }
    EXPECT_EQ(shownAt, c.shown);
    EXPECT_EQ(InterstitialAds::loadCount(), 7);
    // One new advert per start, each loaded by its start's request.
    Seconds(c.load + 0.1);
    for (std::size_t i = 0; i < made.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) EXPECT_NE(made[i], made[j]);
      bool wasShown = std::find(c.shown.begin(), c.shown.end(), static_cast<int>(i) + 1) != c.shown.end();
      EXPECT_EQ(made[i]->IsLoaded(), !wasShown) << "start " << i + 1;
    }
  }
}

TEST_F(ServicesTest, BannerChecksEveryHalfSecondOfGameTimeAndShowsAtTheTopCentre) {
  Start();
  auto* banner = Add<Banner>("Banner");
  EXPECT_EQ(banner->gameId, "banner-game");  // the setting, not a literal
  EXPECT_EQ(banner->placementId, "banner");
  EXPECT_TRUE(banner->testMode);
  Frames(1);
  EXPECT_TRUE(adverts().initialised());
  EXPECT_EQ(adverts().gameId(), "banner-game");
  EXPECT_EQ(banner->checks(), 1);  // the first check at once
  EXPECT_EQ(adverts().overlay().bannerPosition, BannerPosition::TopCenter);

  // While the time scale is 0 the checks stand still, even after the banner has loaded.
  rt().time().SetTimeScale(0.0f);
  Seconds(3.0);
  EXPECT_EQ(banner->checks(), 1);
  EXPECT_FALSE(adverts().overlay().banner);

  rt().time().SetTimeScale(1.0f);
  Seconds(0.51);
  EXPECT_EQ(banner->checks(), 2);
  EXPECT_TRUE(adverts().overlay().banner);
  EXPECT_EQ(adverts().overlay().bannerPlacement, "banner");
  Seconds(2.0);
  EXPECT_EQ(banner->checks(), 2);  // done once shown
  EXPECT_EQ(Errors(), 0);
}

TEST_F(ServicesTest, ABannerThatNeverBecomesReadyKeepsChecking) {
  SetAdvertLoad(600.0);  // the longest load the settings allow: never ready within the test
  Start();
  auto* banner = Add<Banner>("Banner");
  Frames(1);
  Seconds(4.75);
  // At 0, 0.5, ... 4.5 seconds, and no end in sight.
  EXPECT_EQ(banner->checks(), 10);
  EXPECT_FALSE(adverts().overlay().banner);
  EXPECT_EQ(Errors() + rt().log().CountLevel(common::LogLevel::Warning), 0);
}

TEST_F(ServicesTest, InitializerSetsUpTheVideoServiceWithTheVideoSetting) {
  Start();
  Add<AdServiceInitializer>("Init");
  Frames(1);
  EXPECT_TRUE(adverts().initialised());
  EXPECT_EQ(adverts().gameId(), "video-game");
  EXPECT_FALSE(adverts().IsReady("video"));
  Seconds(1.6);
  EXPECT_TRUE(adverts().IsReady("video"));
  // A later scene's Ads then finds its placement ready on its first start.
  EXPECT_EQ(StartScene<Ads>(1), "video");
}

}  // namespace
}  // namespace services_test
