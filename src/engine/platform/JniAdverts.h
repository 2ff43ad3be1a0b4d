#pragma once
// The advert services on a phone. Each call the game makes goes through the Android bridge to
// the game's own Java entry points (com.sandboxstudio.physicssandbox.adverts.VideoAdverts and
// InterstitialAdverts), which hand it to the advert network on the UI thread. No network's
// library is in this build: the entry points are ours, and a later build wires a real network
// in behind them (AdvertNetwork.java); until then every request reports a failure.
//
// What the network reports back (loaded, failed, closed, rewarded) arrives through native
// methods registered on AdvertEvents, on whichever Java thread the network used. It is queued
// and told to the game on its own thread at the start of the next frame (DeliverEvents).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/Adverts.h"
#include "engine/platform/AndroidBridge.h"

namespace engine::platform {

class JniAndroidBridge;

// One report of the advert network.
struct AdvertEvent {
  enum class Kind { Loaded, Failed, Closed, Rewarded };
  Kind kind = Kind::Loaded;
  std::string service;  // "video", "banner" or "interstitial"
  std::string id;       // the placement or the advert unit
  std::string detail;   // why it failed; the reward's kind
  int32_t amount = 0;   // the reward's amount
};

class JniAdverts final : public VideoAdvertService, public InterstitialAdvertService {
 public:
  static constexpr const char* kVideoClass = "com.sandboxstudio.physicssandbox.adverts.VideoAdverts";
  static constexpr const char* kInterstitialClass = "com.sandboxstudio.physicssandbox.adverts.InterstitialAdverts";
  static constexpr const char* kEventsClass = "com.sandboxstudio.physicssandbox.adverts.AdvertEvents";
  // At most this many reports wait for a frame; a network that floods the game loses the rest.
  static constexpr std::size_t kMaxQueuedEvents = 256;

  // The Java classes called; tests point them elsewhere.
  struct Classes {
    std::string video = kVideoClass;
    std::string interstitial = kInterstitialClass;
  };

  // `bridge` must outlive this; interstitials handed out may outlive it and then do nothing.
  JniAdverts(AndroidBridge& bridge, common::Log& log);
  JniAdverts(AndroidBridge& bridge, common::Log& log, Classes classes);
  ~JniAdverts() override;

  // Lets the network's reports reach the game: registers AdvertEvents' native methods with the
  // VM. Once per process is enough. False when the class cannot be found (logged).
  static bool RegisterEvents(JniAndroidBridge& bridge);

  void Initialise(const std::string& gameId, bool testMode) override;
  void InitialisePlacements(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) override;
  void Show(const std::string& placement) override;
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placement) override;

  // Null when Java could not make one (logged); the game then simply has no interstitial.
  std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) override;
  // The default request. Java builds the network's own request from its flags at the load.
  AdvertRequest BuildRequest() override;

  // Logs each queued report, oldest first: loaded and closed as information, a failure as a
  // warning (no fill is normal; the game carries on without the advert).
  void DeliverEvents() override;

  // The Java name of a banner position ("TOP_CENTER").
  static const char* PositionName(BannerPosition position);

  // What the interstitials share with the services that made them.
  struct Core;

 private:
  std::shared_ptr<Core> core_;
  Classes classes_;
};

#ifdef __ANDROID__
// The advert services of the phone the game runs on, with the network's reports registered
// when the bridge is the JNI one.
std::shared_ptr<JniAdverts> MakeDeviceAdverts(AndroidBridge& bridge, common::Log& log);
#endif

}  // namespace engine::platform
