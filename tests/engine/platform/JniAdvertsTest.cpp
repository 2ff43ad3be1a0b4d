// The advert services through the JNI bridge inside a real Java VM: what the game's Java entry
// points hand the network (a stand-in that records it), the network's reports coming back
// through the registered native methods, and failures of the Java side.
#include <functional>

#include "engine/platform/JavaVm.h"
#include "engine/platform/JniAdverts.h"

namespace platform_test {
namespace {

using engine::platform::BannerPosition;
using engine::platform::JniAdverts;

// Gives each test a fresh JniAdverts on a started activity. What earlier work left behind goes in
// a fixed order: queued reports are delivered first, and only then is the log cleared, because
// delivering them writes log lines of its own.
class JniAdvertsTest : public JavaVmTest {
 protected:
  void SetUp() override {
    JavaVmTest::SetUp();
    // A skip or fatal failure inside the base SetUp ends only that function, so it has to be asked
    // about here. Without the return, the next line would use bridge_ even where the base had not
    // set it up.
    if (IsSkipped() || HasFatalFailure()) return;
    // The native methods have to be bound before the network reports anything: Java throws
    // UnsatisfiedLinkError when it calls a native method that has no implementation.
    ASSERT_TRUE(JniAdverts::RegisterEvents(*bridge_));
    Network("install", {std::string()});
    StartActivity(".");
    ads_ = std::make_unique<JniAdverts>(*bridge_, log_);
    ads_->DeliverEvents();  // what an earlier test left
    // Reading the record also empties it, so this drops what SetUp caused. The tests count on that
    // too: each expectation sees just the calls made since the last read.
    Recorded();
    log_.Clear();
  }
  void TearDown() override {
    // The adverts go while the bridge and the activity are still up. The check on bridge_ below
    // covers a SetUp that stopped early.
    ads_.reset();
    if (bridge_) StopActivity();
  }
  // The network's part: a report, or wiring it in anew.
  void Network(const char* method, engine::platform::JavaArgs args) {
    // A void Java method still returns an engaged, empty value, so a false result here means that
    // the call itself failed. The ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(bridge_->CallStatic("sandboxtest.RecordingAdvertNetwork", method, args)) << method;
  }
  std::vector<std::string> Logged() const {
    std::vector<std::string> out;
    for (const auto& e : log_.Entries()) out.push_back(e.text);
    return out;
  }

  std::unique_ptr<JniAdverts> ads_;
};

TEST_F(JniAdvertsTest, EachCallOfTheGameReachesTheNetworkWithItsValues) {
  JniAdverts& ads = *ads_;
  // The two initialisers get different game ids and opposite test flags, so swapped calls or a
  // fixed value in place of an argument would show in the record.
  ads.Initialise("banner-game", true);
  ads.InitialisePlacements("video-game", false);
  // Neither this question nor SetBannerPosition leaves a line in the record below. The position
  // travels with the next ShowBanner.
  EXPECT_FALSE(ads.IsReady("video"));
  ads.SetBannerPosition(BannerPosition::TopCenter);
  ads.ShowBanner("banner");
  EXPECT_EQ(Recorded(),
            "advert initialise gameId=banner-game testMode=true\n"
            "advert initialisePlacements gameId=video-game testMode=false\n"
            "advert showBanner placement=banner position=TOP_CENTER");

  // Ready once the network says so, used up by the show.
  Network("loaded", {std::string("video"), std::string("video")});
  // No DeliverEvents comes before this: readiness changes as soon as the network reports, while
  // the log line about it waits for the game's frame.
  EXPECT_TRUE(ads.IsReady("video"));
  EXPECT_FALSE(ads.IsReady("banner"));
  ads.Show("video");
  EXPECT_FALSE(ads.IsReady("video"));
  EXPECT_EQ(Recorded(), "advert show placement=video");

  auto interstitial = ads.CreateInterstitial("unit-7");
  ASSERT_TRUE(interstitial);
  interstitial->Load(ads.BuildRequest());
  EXPECT_FALSE(interstitial->IsLoaded());
  // This report names no unit; it counts for the interstitial loaded just before. Load alone
  // leaves IsLoaded false.
  Network("interstitialLoaded", {});
  EXPECT_TRUE(interstitial->IsLoaded());
  interstitial->Show();
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_EQ(Recorded(),
            "advert loadInterstitial unitId=unit-7 testDevice=false\n"
            "advert showInterstitial unitId=unit-7");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(JniAdvertsTest, TheBannerStandsWhereTheLastPositionSaid) {
  const std::pair<BannerPosition, const char*> positions[] = {
      {BannerPosition::TopLeft, "TOP_LEFT"},       {BannerPosition::TopCenter, "TOP_CENTER"},
      {BannerPosition::TopRight, "TOP_RIGHT"},     {BannerPosition::Center, "CENTER"},
      {BannerPosition::BottomLeft, "BOTTOM_LEFT"}, {BannerPosition::BottomCenter, "BOTTOM_CENTER"},
      {BannerPosition::BottomRight, "BOTTOM_RIGHT"},
  };
  // All positions go through the same JniAdverts, so each round also shows that a new position
  // replaces the one before it.
  for (const auto& [position, name] : positions) {
    ads_->SetBannerPosition(position);
    ads_->ShowBanner("banner");
    EXPECT_EQ(Recorded(), std::string("advert showBanner placement=banner position=") + name);
  }
  EXPECT_EQ(Errors(), 0);
}

TEST_F(JniAdvertsTest, TheNetworksReportsReachTheGameAtItsNextFrame) {
  Network("loaded", {std::string("banner"), std::string("banner")});
  Network("failed", {std::string("video"), std::string("video"), std::string("no fill")});
  Network("closed", {std::string("video"), std::string("video")});
  // The arguments are the advert kind, the placement, the reward's name and its amount, which come
  // out below as rewarded 5 "coins".
  Network("rewarded", {std::string("video"), std::string("rewardedVideo"), std::string("coins"), int32_t(5)});
  // The expected list puts this report ahead of the interstitial's, so the test depends on the
  // Java call returning only after its thread has reported.
  Network("loadedOnItsOwnThread", {std::string("video"), std::string("video")});
  auto interstitial = ads_->CreateInterstitial("unit-7");
  interstitial->Load({});
  Network("interstitialLoaded", {});
  Network("interstitialClosed", {});
  EXPECT_TRUE(log_.Entries().empty()) << "reports wait for the game's frame";
  ads_->DeliverEvents();
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "Adverts: the banner advert \"banner\" loaded",
                          "Adverts: the video advert \"video\" failed: no fill",
                          "Adverts: the player closed the video advert \"video\"",
                          "Adverts: the video advert \"rewardedVideo\" rewarded 5 \"coins\"",
                          "Adverts: the video advert \"video\" loaded",
                          "Adverts: the interstitial advert \"unit-7\" loaded",
                          "Adverts: the player closed the interstitial advert \"unit-7\"",
                      }));
  // Of the seven reports only the failed one, "no fill", is logged as a warning.
  EXPECT_EQ(log_.CountLevel(common::LogLevel::Warning), 1);
  EXPECT_TRUE(ads_->IsReady("video"));  // the report from the network's thread counted

  // A flood between two frames keeps the first reports and says how many it lost.
  log_.Clear();
  // Each report carries its index as the placement, which tells the survivors apart. With a limit
  // of 256 the loop sends 259: 0 to 255 are kept, 256 to 258 are dropped, and the log gets 256
  // lines plus one for the loss.
  for (std::size_t i = 0; i < JniAdverts::kMaxQueuedEvents + 3; ++i)
    Network("closed", {std::string("video"), std::to_string(i)});
  ads_->DeliverEvents();
  ASSERT_EQ(log_.Entries().size(), JniAdverts::kMaxQueuedEvents + 1);
  EXPECT_EQ(log_.Entries().front().text, "Adverts: the player closed the video advert \"0\"");
  EXPECT_EQ(log_.Entries().back().text,
            "Adverts: 3 reports of the advert network were dropped (more than 256 in one frame)");
  log_.Clear();
  // A second delivery with nothing new must be silent, which shows that both the queue and the
  // count of lost reports were reset.
  ads_->DeliverEvents();
  EXPECT_TRUE(log_.Entries().empty());
}

// Each failure of the Java side is one line naming the call; the game's next call works.
TEST_F(JniAdvertsTest, AFailedJavaCallIsOneLineNamingItAndTheAdvertsCarryOn) {
  // The two stand for different failures: sandboxtest.Phone exists but has no showBanner, so the
  // method lookup fails, while adverts.Gone cannot be loaded at all. Both write to the same log_
  // as ads_, so the loop below can check every case alike.
  JniAdverts oldEntryPoints(*bridge_, log_, {.video = "sandboxtest.Phone", .interstitial = "sandboxtest.Phone"});
  JniAdverts noEntryPoints(*bridge_, log_, {.video = "adverts.Gone", .interstitial = "adverts.Gone"});
  struct Case {
    const char* name;
    std::function<void()> call;
    common::LogLevel level;
    const char* line;  // how the one line starts
  };
  const Case cases[] = {
      {"no activity", [&] { StopActivity(); ads_->Show("video"); }, common::LogLevel::Error,
       "Android bridge: com.sandboxstudio.physicssandbox.adverts.VideoAdverts.show() failed: "
       "java.lang.IllegalStateException: the game's activity is not running"},
      {"missing method", [&] { oldEntryPoints.ShowBanner("banner"); }, common::LogLevel::Error,
       "Android bridge: sandboxtest.Phone.showBanner() failed: java.lang.NoSuchMethodException"},
      {"missing class", [&] { EXPECT_FALSE(noEntryPoints.CreateInterstitial("unit-7")); }, common::LogLevel::Error,
       "Android bridge: adverts.Gone.create() failed: java.lang.ClassNotFoundException: adverts.Gone"},
      {"refused value", [&] { EXPECT_FALSE(ads_->IsReady("")); }, common::LogLevel::Error,
       "Android bridge: com.sandboxstudio.physicssandbox.adverts.VideoAdverts.isReady() failed: "
       "java.lang.IllegalArgumentException: the placement is empty"},
      // The network throws on the UI thread, where nothing may escape: its report says so.
      {"network throws",
       [&] {
         // Installed with "show", the network throws when it is told to show. The game's own call
         // does not fail, so the line appears only after DeliverEvents, and as a warning instead
         // of a bridge error.
         Network("install", {std::string("show")});
         ads_->Show("video");
         ads_->DeliverEvents();
       },
       common::LogLevel::Warning,
       "Adverts: the video advert \"video\" failed: show threw java.lang.IllegalStateException: "
       "the network refused show"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may have stopped the activity or installed a network that refuses, so both are set up
    // again before the call and once more after it.
    StartActivity(".");
    Network("install", {std::string()});
    log_.Clear();
    c.call();
    ASSERT_EQ(log_.Entries().size(), 1u);
    EXPECT_EQ(log_.Entries()[0].level, c.level);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The line may go on after the part given in the case.
    EXPECT_EQ(log_.Entries()[0].text.rfind(c.line, 0), 0u) << log_.Entries()[0].text;
    StartActivity(".");
    Network("install", {std::string()});
    Recorded();
    // The same ads_ must work right after the failure, and the count below must still be one: the
    // recovery adds no line of its own.
    ads_->Initialise("banner-game", false);
    EXPECT_EQ(Recorded(), "advert initialise gameId=banner-game testMode=false");
    EXPECT_EQ(log_.Entries().size(), 1u);
  }
}

// Serves only as an address to register and is not meant to be called.
void JNICALL Stray(JNIEnv*, jclass, jstring) {}

TEST_F(JniAdvertsTest, NativeMethodsThatJavaLacksAreOneErrorNamingTheClass) {
  // JNI looks up a native method by name and signature together. The class does have reports of
  // loaded adverts, but none that takes a single string, so registration ends in
  // NoSuchMethodError.
  static const JNINativeMethod stray[] = {
      {const_cast<char*>("loaded"), const_cast<char*>("(Ljava/lang/String;)V"), reinterpret_cast<void*>(&Stray)}};
  EXPECT_FALSE(bridge_->RegisterNatives(JniAdverts::kEventsClass, stray, 1));
  EXPECT_FALSE(bridge_->RegisterNatives("adverts.Gone", stray, 1));
  ASSERT_EQ(Logged().size(), 2u);
  EXPECT_EQ(Logged()[0].rfind("Android bridge: registering the native methods of "
                              "com.sandboxstudio.physicssandbox.adverts.AdvertEvents failed: java.lang.NoSuchMethodError",
                              0),
            0u)
      << Logged()[0];
  EXPECT_EQ(Logged()[1].rfind("Android bridge: registering the native methods of adverts.Gone failed: "
                              "java.lang.ClassNotFoundException",
                              0),
            0u)
      << Logged()[1];
  // The real ones still hear the network.
  Network("loaded", {std::string("video"), std::string("video")});
  // The failed attempts must leave the methods bound in SetUp in place, so this report still
  // arrives and is logged.
  ads_->DeliverEvents();
  EXPECT_TRUE(log_.Contains(common::LogLevel::Info, "Adverts: the video advert \"video\" loaded"));
}

}  // namespace
}  // namespace platform_test
