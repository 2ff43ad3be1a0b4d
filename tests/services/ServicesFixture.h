#pragma once
// A runtime over a small temporary content folder (the game's settings with a chosen test-advert
// load, a build list of two scenes) with the platform service on a temporary data folder and
// the advert and consent types registered.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "common/TestPlatform.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/RecordingAndroidBridge.h"
#include "services/Adverts.h"
#include "services/ServicesTypes.h"

namespace services_test {

namespace fs = std::filesystem;

class ServicesTest : public testing::Test {
 protected:
  ServicesTest() {
    fs::create_directories(Path("data"));
    Write("content/scenes/build.json", R"({"scenes": ["Loading", "Next"]})");
    Write("content/scenes/Loading.json", R"({"objects": []})");
    Write("content/scenes/Next.json", R"({"objects": [{"name": "Next scene"}]})");
    SetAdvertLoad(1.5);
    services::Ads::ResetLoadCount();
    services::InterstitialAds::ResetLoadCount();
  }
  ~ServicesTest() override { rt_.reset(); }

  void Write(const std::string& rel, const std::string& text) { tmp_.Write(rel, text); }
  std::string Read(const std::string& rel) const { return tmp_.Read(rel); }
  std::string Path(const std::string& rel) const { return tmp_ / rel; }

  void SetAdvertLoad(double seconds) {
    Write("content/config/game.json",
          R"({"organisation": "Test", "application": "ServicesTest", "supportEmail": "help@example.org",
              "adverts": {"videoGameId": "video-game", "bannerGameId": "banner-game",
                          "interstitialUnitId": "unit-7", "testLoadSeconds": )" +
              std::to_string(seconds) + R"(},
              "links": {"privacyPolicyPage": "https://example.org/privacy", "storePage": "https://example.org/s",
                        "otherGameStorePage": "https://example.org/o", "webShopProductPage": "https://example.org/p",
                        "webShopReviewPage": "https://example.org/p#r"}})");
  }

  // A new start of the game on the same data folder.
  // `recordAndroid`: a recording bridge stands in for Android's Java side (see android()).
  engine::Runtime& Start(const std::string& linkHandler = {}, bool recordAndroid = false) {
    rt_.reset();
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(Path("content")));
    services::RegisterServicesTypes(rt_->types());
    engine::platform::PlatformOptions o = test_support::OnDataFolder(Path("data"));
    o.linkHandler = linkHandler;
    bridge_ = nullptr;
    if (recordAndroid) {
      auto bridge = std::make_unique<engine::platform::RecordingAndroidBridge>(rt_->log());
      bridge_ = bridge.get();
      o.androidBridge = std::move(bridge);
    }
    if (nextBridge_) o.androidBridge = std::move(nextBridge_);
    o.videoAdverts = std::move(nextVideoAdverts_);
    o.interstitialAdverts = std::move(nextInterstitialAdverts_);
    platform_ = &engine::platform::InstallPlatform(*rt_, std::move(o));
    return *rt_;
  }
  engine::Runtime& rt() { return *rt_; }
  engine::platform::PlatformServices& platform() { return *platform_; }
  engine::platform::RecordingAndroidBridge& android() { return *bridge_; }
  engine::platform::DesktopAdverts& adverts() { return platform_->testAdverts(); }

  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) rt_->Tick(dt);
  }
  void Seconds(double s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / static_cast<double>(dt) + 0.5), dt); }

  template <class T>
  T* Add(const std::string& name) {
    return rt_->CreateObject(name)->AddComponent<T>();
  }
  // One scene start with an advert component: the object is made, the frame runs (it starts),
  // and whatever it put on screen is noted (its name) and closed, as a player would.
  template <class T>
  std::string StartScene(int n) {
    Add<T>("Adverts " + std::to_string(n));
    Frames(1);
    std::string shown = adverts().overlay().fullScreen ? adverts().overlay().fullScreenName : "";
    adverts().CloseFullScreen();
    return shown;
  }
  int Errors() const { return rt_->log().CountLevel(common::LogLevel::Error); }

  test_support::TempFolder tmp_;
  std::unique_ptr<engine::Runtime> rt_;
  engine::platform::PlatformServices* platform_ = nullptr;
  engine::platform::RecordingAndroidBridge* bridge_ = nullptr;
  // A bridge of the test's own for the next Start (a JNI one over a real Java VM).
  std::unique_ptr<engine::platform::AndroidBridge> nextBridge_;
  // Advert services of the test's own for the next Start (the JNI ones).
  std::shared_ptr<engine::platform::VideoAdvertService> nextVideoAdverts_;
  std::shared_ptr<engine::platform::InterstitialAdvertService> nextInterstitialAdverts_;
};

}  // namespace services_test
