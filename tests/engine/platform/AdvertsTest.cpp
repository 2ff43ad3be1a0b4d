/*
 * Drives the simulated adverts through a platform set up in a temporary folder, and checks how
 * game settings are loaded. The advert tests ask for adverts through the video and interstitial
 * services, let time pass with Wait, and read the outcome from one shared overlay, which holds one
 * full-screen advert at a time and a banner beside it. A video placement must be initialised, or
 * an interstitial told to load, and the load time must pass before showing has an effect.
 */
#include <gtest/gtest.h>

#include "engine/platform/Adverts.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/GameRun.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using platform_test::GameRun;
using test_support::Spit;
using test_support::TempFolder;

// Adverts on a runtime whose game time stands still: the simulated load counts real time.
struct AdvertRun {
  // With the time scale at zero, a load that counted game time would never finish and the waits
  // below would fail.
  AdvertRun() : run(dir.path()) { run.rt->time().SetTimeScale(0.0f); }
  DesktopAdverts& ads() { return run.platform->testAdverts(); }
  void Wait(float realSeconds) {
    // Ticks come in whole steps of 0.05 s, so a wait rounds up: 0.12 s takes 3 ticks. The small
    // margin keeps rounding error in t from adding an extra tick to a wait such as 0.2 s, which
    // takes 4.
    for (float t = 0.0f; t < realSeconds - 1e-4f; t += 0.05f) run.rt->Tick(0.05f);
  }
  float loadSeconds() const { return run.platform->config().testAdvertLoadSeconds; }

  // Declared before `run`, which is built from its path, so the folder exists first and is
  // destroyed last.
  TempFolder dir;
  GameRun run;
};

TEST(Adverts, VideoPlacementsAreReadyAfterTheSimulatedLoadAndSpentWhenShown) {
  AdvertRun a;
  VideoAdvertService& video = a.run.platform->videoAdverts();
  ASSERT_GT(a.loadSeconds(), 0.2f);

  EXPECT_FALSE(video.IsReady("video"));
  video.Show("video");
  EXPECT_FALSE(a.ads().overlay().fullScreen);
  EXPECT_EQ(a.run.warnings(), 1);

  video.Initialise(a.run.platform->config().videoGameId, true);
  EXPECT_FALSE(video.IsReady("video"));
  // With a 1 s load this stops at 0.9 s, still too early, and the later 0.2 s carries it to 1.1 s.
  a.Wait(a.loadSeconds() - 0.1f);
  EXPECT_FALSE(video.IsReady("video"));
  video.Show("video");  // not ready: nothing, and nothing later either
  EXPECT_FALSE(a.ads().overlay().fullScreen);
  a.Wait(0.2f);
  EXPECT_FALSE(a.ads().overlay().fullScreen);
  EXPECT_TRUE(video.IsReady("video"));
  EXPECT_TRUE(video.IsReady("rewardedVideo"));

  video.Show("video");
  EXPECT_TRUE(a.ads().overlay().fullScreen);
  EXPECT_EQ(a.ads().overlay().fullScreenKind, "video");
  EXPECT_EQ(a.ads().overlay().fullScreenName, "video");
  EXPECT_FALSE(video.IsReady("video"));
  EXPECT_TRUE(video.IsReady("rewardedVideo"));
  video.Show("rewardedVideo");  // one full-screen advert at a time
  EXPECT_EQ(a.ads().overlay().fullScreenName, "video");

  // Closed: the placement loads again.
  a.Wait(5.0f);
  // The new load counts from closing, not from showing, so time on screen leaves the placement
  // unready.
  EXPECT_FALSE(video.IsReady("video"));
  a.ads().CloseFullScreen();
  EXPECT_FALSE(a.ads().overlay().fullScreen);
  EXPECT_FALSE(video.IsReady("video"));
  a.Wait(a.loadSeconds() + 0.05f);
  EXPECT_TRUE(video.IsReady("video"));
  EXPECT_EQ(a.run.errors(), 0);
}

TEST(Adverts, BannerShowsAtItsPositionOnceReady) {
  AdvertRun a;
  VideoAdvertService& video = a.run.platform->videoAdverts();
  video.Initialise(a.run.platform->config().bannerGameId, true);
  video.SetBannerPosition(BannerPosition::TopCenter);
  video.ShowBanner("banner");
  EXPECT_FALSE(a.ads().overlay().banner);
  a.Wait(a.loadSeconds() + 0.05f);
  ASSERT_TRUE(video.IsReady("banner"));
  video.ShowBanner("banner");
  EXPECT_TRUE(a.ads().overlay().banner);
  EXPECT_EQ(a.ads().overlay().bannerPlacement, "banner");
  EXPECT_EQ(a.ads().overlay().bannerPosition, BannerPosition::TopCenter);
  // The banner stays while full-screen adverts come and go.
  video.Show("video");
  a.ads().CloseFullScreen();
  EXPECT_TRUE(a.ads().overlay().banner);

  // The rectangle is worked out from the screen size and position alone, y counting down from the
  // top: on a width of 1280 its centre is at 640 and its top edge at 0.
  OverlayRect r = DesktopAdverts::BannerRect(1280.0f, 720.0f, BannerPosition::TopCenter);
  EXPECT_FLOAT_EQ(r.x + r.width / 2.0f, 640.0f);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_GT(r.height, 0.0f);
  OverlayRect small = DesktopAdverts::BannerRect(200.0f, 400.0f, BannerPosition::TopCenter);
  EXPECT_LE(small.width, 200.0f);
}

TEST(Adverts, InterstitialIsLoadedOnlyAfterItsLoadAndSpentWhenShown) {
  AdvertRun a;
  InterstitialAdvertService& service = a.run.platform->interstitialAdverts();
  auto advert = service.CreateInterstitial(a.run.platform->config().interstitialUnitId);
  ASSERT_TRUE(advert);
  EXPECT_FALSE(advert->IsLoaded());
  advert->Load(service.BuildRequest());
  // Asked at once, as the game does right after its request: not yet.
  EXPECT_FALSE(advert->IsLoaded());
  advert->Show();
  EXPECT_FALSE(a.ads().overlay().fullScreen);
  EXPECT_EQ(a.run.warnings(), 1);

  a.Wait(a.loadSeconds() + 0.05f);
  EXPECT_TRUE(advert->IsLoaded());
  advert->Show();
  EXPECT_TRUE(a.ads().overlay().fullScreen);
  EXPECT_EQ(a.ads().overlay().fullScreenKind, "interstitial");
  EXPECT_EQ(a.ads().overlay().fullScreenName, a.run.platform->config().interstitialUnitId);
  EXPECT_FALSE(advert->IsLoaded());
  a.ads().CloseFullScreen();

  // The next scene start makes a new one; an interstitial made early is ready when shown later.
  auto next = service.CreateInterstitial(a.run.platform->config().interstitialUnitId);
  next->Load(service.BuildRequest());
  a.Wait(a.loadSeconds() + 0.05f);
  EXPECT_TRUE(next->IsLoaded());
  // A spent interstitial stays spent even after closing, unlike a video placement, which loads
  // again; each object tracks its own load.
  EXPECT_FALSE(advert->IsLoaded());
}

TEST(GameConfig, TheGameSettingsFileNamesEveryIdentifierAndAddress) {
  TempFolder dir;
  GameRun run(dir.path());
  const GameConfig& c = run.platform->config();
  EXPECT_EQ(run.warnings() + run.errors(), 0);
  for (const std::string* s : {&c.organisation, &c.application, &c.videoGameId, &c.bannerGameId,
                               &c.interstitialUnitId, &c.supportEmail})
    EXPECT_FALSE(s->empty());
  // Every address the game opens passes the link filter.
  for (const std::string* s : {&c.privacyPolicyPage, &c.storePage, &c.otherGameStorePage, &c.webShopProductPage,
                               &c.webShopReviewPage})
    EXPECT_FALSE(RefuseAddress(*s)) << *s;
  // RefuseAddress gives a true value for an address it turns down, so false is a pass. The support
  // address is stored bare and needs its scheme added.
  EXPECT_FALSE(RefuseAddress("mailto:" + c.supportEmail));
}

TEST(GameConfig, ProblemsAreNamedAndDefaultsKept) {
  TempFolder dir;
  common::Log log = test_support::QuietLog();
  // Four faults in one file: a number for a string, seconds below zero, an unknown key and a
  // string where an object belongs.
  Spit(dir / "game.json",
       R"({"organisation": 5, "application": "A", "supportEmail": "s@x", "adverts": {"videoGameId": "1",
           "bannerGameId": "2", "interstitialUnitId": "u", "testLoadSeconds": -1, "extra": 1},
           "links": "nope"})");
  GameConfig c = GameConfig::Load(dir / "game.json", log);
  EXPECT_EQ(c.application, "A");
  EXPECT_EQ(c.organisation, "");
  EXPECT_FLOAT_EQ(c.testAdvertLoadSeconds, 1.0f);
  EXPECT_TRUE(log.Contains(common::LogLevel::Warning, "Game settings \"" + dir / "game.json" +
                                                          "\": \"organisation\" should be a string"));
  EXPECT_TRUE(log.Contains(common::LogLevel::Warning, "Game settings \"" + dir / "game.json" +
                                                          "\": \"adverts.testLoadSeconds\" should be a number of "
                                                          "seconds from 0 to 600"));
  EXPECT_TRUE(log.Contains(common::LogLevel::Warning,
                           "Game settings \"" + dir / "game.json" + "\": \"adverts.extra\" is not a known setting"));
  EXPECT_TRUE(log.Contains(common::LogLevel::Warning,
                           "Game settings \"" + dir / "game.json" + "\": \"links\" should be an object"));
  // Exactly one warning for each fault: the pages lost with the bad "links" raise none of their
  // own.
  EXPECT_EQ(log.CountLevel(common::LogLevel::Warning), 4);

  // Cleared so the error counted next can only come from the missing file, which still yields a
  // config.
  log.Clear();
  GameConfig missing = GameConfig::Load(dir / "absent.json", log);
  EXPECT_EQ(log.CountLevel(common::LogLevel::Error), 1);
  EXPECT_TRUE(missing.storePage.empty());
}

}  // namespace
}  // namespace engine::platform
