// The advert components as a phone runs them: Banner, Ads, InterstitialAds and
// AdServiceInitializer through the JNI advert services into a real Java VM, where the game's
// entry points hand each call to a stand-in network that records it; the network's reports
// reach the game's log at its next frame.
#include "engine/platform/JavaVm.h"
#include "engine/platform/JniAdverts.h"
#include "services/ServicesFixture.h"

namespace services_test {
namespace {

using engine::platform::JavaArgs;

class AdvertsJvmTest : public ServicesTest {
 protected:
  void SetUp() override {
    std::string why;
    JavaVM* vm = platform_test::TestJavaVm(&why);
    if (!vm) GTEST_SKIP() << why;
    bridgeLog_.SetEcho(false);
    bridgeLog_.SetCapture(true);
    auto bridge = engine::platform::JniAndroidBridge::Create(vm, nullptr, bridgeLog_);
    ASSERT_TRUE(bridge);
    ASSERT_TRUE(engine::platform::JniAdverts::RegisterEvents(*bridge));
    // The services log to the bridge's log: the runtime's is made by Start, after them.
    auto adverts = std::make_shared<engine::platform::JniAdverts>(*bridge, bridgeLog_);
    adverts->DeliverEvents();  // what an earlier test left
    nextVideoAdverts_ = adverts;
    nextInterstitialAdverts_ = adverts;
    nextBridge_ = std::move(bridge);
    Start();
    Network("install", {std::string()});
    ASSERT_TRUE(platform().android().CallStatic("sandboxtest.Phone", "start",
                                                {std::string("com.sandboxstudio.physicssandbox"), Path("data")}));
    Recorded();
    bridgeLog_.Clear();
  }
  void TearDown() override {
    if (platform_) platform().android().CallStatic("sandboxtest.Phone", "stop", {});
  }
  void Network(const char* method, JavaArgs args) {
    ASSERT_TRUE(platform().android().CallStatic("sandboxtest.RecordingAdvertNetwork", method, args)) << method;
  }
  std::string Recorded() {
    auto v = platform().android().CallStatic("sandboxtest.Recorder", "take", {});
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : "<no record>";
  }
  int AllErrors() const { return Errors() + bridgeLog_.CountLevel(common::LogLevel::Error); }

  common::Log bridgeLog_;
};

TEST_F(AdvertsJvmTest, TheBannerIsShownAtTheTopCentreOnceTheNetworkHasLoadedIt) {
  Add<services::Banner>("Banner");
  Frames(1);
  EXPECT_EQ(Recorded(), "advert initialise gameId=banner-game testMode=true");
  Seconds(2.0);
  EXPECT_EQ(Recorded(), "") << "nothing is shown before the network has the banner";

  Network("loaded", {std::string("banner"), std::string("banner")});
  Frames(1);
  EXPECT_TRUE(bridgeLog_.Contains(common::LogLevel::Info, "Adverts: the banner advert \"banner\" loaded"));
  Seconds(0.6);
  EXPECT_EQ(Recorded(), "advert showBanner placement=banner position=TOP_CENTER");
  Seconds(2.0);
  EXPECT_EQ(Recorded(), "") << "shown once";
  EXPECT_EQ(AllErrors(), 0);
}

TEST_F(AdvertsJvmTest, FullScreenAdvertsAreOfferedOnTheirStartsWhenTheNetworkHasThem) {
  Add<services::AdServiceInitializer>("Initializer");
  Frames(1);
  EXPECT_EQ(Recorded(), "advert initialisePlacements gameId=video-game testMode=false");

  // The first start's video is ready; the second offer (the fifth start) finds none.
  Network("loaded", {std::string("video"), std::string("video")});
  for (int start = 1; start <= 5; ++start) {
    Add<services::Ads>("Ads " + std::to_string(start));
    Frames(1);
    EXPECT_EQ(Recorded(), start == 1 ? "advert show placement=video" : "") << "start " << start;
  }

  // Each start requests one; the offer finds it loaded only if the network had one at once.
  Add<services::InterstitialAds>("Interstitial 1");
  Frames(1);
  EXPECT_EQ(Recorded(), "advert loadInterstitial unitId=unit-7 testDevice=false");
  Network("loadAtOnce", {});
  for (int start = 2; start <= 4; ++start) {
    Add<services::InterstitialAds>("Interstitial " + std::to_string(start));
    Frames(1);
    EXPECT_EQ(Recorded(), std::string("advert loadInterstitial unitId=unit-7 testDevice=false") +
                              (start == 4 ? "\nadvert showInterstitial unitId=unit-7" : ""))
        << "start " << start;
  }
  EXPECT_EQ(AllErrors(), 0);
}

// A phone build without a network: every request reports why, and the game carries on.
TEST_F(AdvertsJvmTest, WithoutANetworkEachRequestSaysSoAndTheGameGoesOn) {
  ASSERT_TRUE(platform().android().CallStatic("com.sandboxstudio.physicssandbox.adverts.Adverts", "setNetwork",
                                              {platform().android().Construct(
                                                  "com.sandboxstudio.physicssandbox.adverts.NoAdvertNetwork", {})}));
  Add<services::InterstitialAds>("Interstitial");
  Add<services::Banner>("Banner");
  Frames(2);
  EXPECT_TRUE(bridgeLog_.Contains(common::LogLevel::Warning,
                                  "Adverts: the interstitial advert \"unit-7\" failed: this build has no advert network"));
  EXPECT_EQ(AllErrors(), 0);
  Seconds(1.0);
}

}  // namespace
}  // namespace services_test
