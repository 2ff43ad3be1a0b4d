#pragma once
// The components that decide when adverts are initialised, loaded and shown. Each acts once,
// when it starts; the two full-screen ones count their starts over the whole game run so that an
// advert is offered only on some scene starts. The identifiers come from the game's settings
// (config/game.json), never from code.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine::platform {
class InterstitialAdvert;
class PlatformServices;
}  // namespace engine::platform

namespace services {

// Offers the video placement "video" on the 1st, 5th, 9th ... start of any Ads component.
class Ads : public engine::Component {
 public:
  static constexpr const char* kPlacement = "video";

  static void Describe(engine::TypeBuilder<Ads>& t) { t.Operation("ShowAd", &Ads::ShowAd); }

  void OnStart() override;
  void ShowAd();

  // Starts counted in this run (the count is not stored; a new run starts at 0).
  static int loadCount() { return loadCount_; }
  static void ResetLoadCount() { loadCount_ = 0; }

 private:
  static inline int loadCount_ = 0;
};

// Loads an interstitial at every start and offers it on the 1st, 4th, 7th ... start.
class InterstitialAds : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<InterstitialAds>& t) { t.Operation("ShowAd", &InterstitialAds::ShowAd); }

  void OnStart() override;
  void ShowAd();
  const std::shared_ptr<engine::platform::InterstitialAdvert>& interstitial() const { return interstitial_; }

  static int loadCount() { return loadCount_; }
  static void ResetLoadCount() { loadCount_ = 0; }

 private:
  void RequestInterstitial();

  static inline int loadCount_ = 0;
  std::shared_ptr<engine::platform::InterstitialAdvert> interstitial_;
};

// Initialises the video advert service, waits until the banner placement is ready and shows it
// at the top centre.
class Banner : public engine::Component {
 public:
  // Empty: the banner game identifier of the game's settings, taken when the object is created.
  std::string gameId;
  std::string placementId = "banner";
  bool testMode = true;

  static void Describe(engine::TypeBuilder<Banner>& t) {
    t.Field("gameId", &Banner::gameId).Field("placementId", &Banner::placementId).Field("testMode", &Banner::testMode);
  }

  void OnCreate() override;
  void OnStart() override;
  // Readiness checks made so far (one at start, then one per half second of game time).
  int checks() const { return checks_; }

 private:
  engine::Routine ShowWhenReady();
  int checks_ = 0;
};

// Initialises the video advert service's placement interface.
class AdServiceInitializer : public engine::Component {
 public:
  void OnCreate() override;
  void OnStart() override;

 private:
  std::string gameId_;
  bool testMode_ = false;
};

// The platform service, or null with an error line naming the component.
engine::platform::PlatformServices* PlatformOf(const engine::Component& c);

}  // namespace services
