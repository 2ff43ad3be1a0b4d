#include "services/Adverts.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"

namespace services {

using engine::platform::BannerPosition;
using engine::platform::PlatformServices;

PlatformServices* PlatformOf(const engine::Component& c) {
  PlatformServices* p = c.runtime().Service<PlatformServices>();
  if (!p) c.log().Error(c.typeName() + " on \"" + c.object().name() + "\": the game has no platform services");
  return p;
}

// --- Ads -------------------------------------------------------------------------

void Ads::OnStart() {
  if (loadCount_ % 4 == 0) ShowAd();
  ++loadCount_;
}

void Ads::ShowAd() {
  PlatformServices* p = PlatformOf(*this);
  if (!p) return;
  auto& video = p->videoAdverts();
  // Not ready: this offer is simply missed, as on a phone without a fill.
  if (video.IsReady(kPlacement)) video.Show(kPlacement);
}

// --- InterstitialAds ---------------------------------------------------------------

void InterstitialAds::RequestInterstitial() {
  PlatformServices* p = PlatformOf(*this);
  if (!p) return;
  interstitial_ = p->interstitialAdverts().CreateInterstitial(p->config().interstitialUnitId);
}

void InterstitialAds::OnStart() {
  RequestInterstitial();
  if (interstitial_) {
    if (PlatformServices* p = runtime().Service<PlatformServices>())
      interstitial_->Load(p->interstitialAdverts().BuildRequest());
  }
  // The request has only just been made: shown only if the service already calls it loaded.
  if (loadCount_ % 3 == 0) ShowAd();
  ++loadCount_;
}

void InterstitialAds::ShowAd() {
  if (interstitial_ && interstitial_->IsLoaded()) interstitial_->Show();
}

// --- Banner --------------------------------------------------------------------------

void Banner::OnCreate() {
  if (!gameId.empty()) return;
  if (PlatformServices* p = runtime().Service<PlatformServices>()) gameId = p->config().bannerGameId;
}

void Banner::OnStart() {
  PlatformServices* p = PlatformOf(*this);
  if (!p) return;
  p->videoAdverts().Initialise(gameId, testMode);
  StartRoutine(ShowWhenReady());
  p->videoAdverts().SetBannerPosition(BannerPosition::TopCenter);
}

engine::Routine Banner::ShowWhenReady() {
  // No limit on the checks: the routine ends with the component. The wait is game time, so a
  // paused game stops checking.
  for (;;) {
    ++checks_;
    PlatformServices* p = runtime().Service<PlatformServices>();
    if (p && p->videoAdverts().IsReady(placementId)) {
      p->videoAdverts().ShowBanner(placementId);
      co_return;
    }
    co_await engine::WaitSeconds(0.5f);
  }
}

// --- AdServiceInitializer ----------------------------------------------------------------

void AdServiceInitializer::OnCreate() {
  if (PlatformServices* p = runtime().Service<PlatformServices>()) gameId_ = p->config().videoGameId;
}

void AdServiceInitializer::OnStart() {
  if (PlatformServices* p = PlatformOf(*this)) p->videoAdverts().InitialisePlacements(gameId_, testMode_);
}

}  // namespace services
