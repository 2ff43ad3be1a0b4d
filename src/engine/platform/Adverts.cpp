/*
 * Imitates an advert service with a clock and no network: an advert is ready once the injected
 * clock reaches a stored time. Videos and interstitials share one State holding the clock, the
 * overlay and a close action, which is how one full-screen advert keeps another from showing.
 * Showing fills in the overlay for a painter to read; closing clears it and, for a video, starts
 * the reload. Videos and banners need Initialise first, interstitials need only their own Load.
 */
#include "engine/platform/Adverts.h"

#include <algorithm>

#include "common/Log.h"

namespace engine::platform {

namespace {
// As a ready time, infinity fails every `now() >= time` test with a finite clock, so "not loading"
// needs no flag of its own.
constexpr double kNever = std::numeric_limits<double>::infinity();
}

// One interstitial of the stand-in: loaded `loadSeconds` after Load, used up by Show.
class DesktopInterstitial final : public InterstitialAdvert {
 public:
  // Sharing the State keeps it alive for an interstitial that outlasts the DesktopAdverts that
  // created it.
  DesktopInterstitial(std::shared_ptr<DesktopAdverts::State> state, std::string unitId)
      : state_(std::move(state)), unitId_(std::move(unitId)) {}

  void Load(const AdvertRequest&) override {
    if (shown_) return;  // a shown advert is spent; the game creates a new one to load
    // Loading again restarts the wait: with 2 seconds, calls at 10 and 11 make it ready at 13, not
    // 12.
    loadedAt_ = state_->now() + state_->loadSeconds;
  }
  bool IsLoaded() const override { return !shown_ && state_->now() >= loadedAt_; }
  void Show() override {
    if (!IsLoaded()) {
      state_->log->Warning("Interstitial \"" + unitId_ + "\" shown before it was loaded; nothing shown");
      return;
    }
    if (state_->overlay.fullScreen) {
      state_->log->Warning("Interstitial \"" + unitId_ + "\" not shown: another advert is on screen");
      return;
    }
    shown_ = true;
    state_->overlay.fullScreen = true;
    state_->overlay.fullScreenKind = "interstitial";
    state_->overlay.fullScreenName = unitId_;
    // A spent interstitial has nothing to reload, so closing it must run no action.
    state_->onClose = nullptr;
  }

 private:
  std::shared_ptr<DesktopAdverts::State> state_;
  std::string unitId_;
  double loadedAt_ = kNever;
  bool shown_ = false;
};

DesktopAdverts::DesktopAdverts(common::Log& log, std::function<double()> realNow, float loadSeconds)
    : state_(std::make_shared<State>()) {
  // Only the address is kept: the log must outlive this object and its interstitials.
  state_->log = &log;
  state_->now = std::move(realNow);
  state_->loadSeconds = std::max(0.0, static_cast<double>(loadSeconds));
}

// The close action captures `this`, and the State may live on in an interstitial, so the action is
// dropped here.
DesktopAdverts::~DesktopAdverts() { state_->onClose = nullptr; }

void DesktopAdverts::Initialise(const std::string& gameId, bool testMode) {
  if (initialised_) return;  // the first initialisation stands, as with the real services
  if (gameId.empty()) state_->log->Warning("Video adverts initialised without a game identifier");
  if (!testMode)
    state_->log->Info("Video adverts: this platform has no advert network; test adverts stand in");
  initialised_ = true;
  gameId_ = gameId;
  initialisedAt_ = state_->now();
}

void DesktopAdverts::InitialisePlacements(const std::string& gameId, bool testMode) { Initialise(gameId, testMode); }

// A placement that has been shown has its own time; any other name, known or not, shares the first
// load. Initialised at 5 with 2 seconds of loading, they are all ready at 7.
double DesktopAdverts::ReadyAt(const std::string& placement) const {
  if (!initialised_) return kNever;
  auto it = reloadingUntil_.find(placement);
  if (it != reloadingUntil_.end()) return it->second;
  return initialisedAt_ + state_->loadSeconds;
}

bool DesktopAdverts::IsReady(const std::string& placement) { return state_->now() >= ReadyAt(placement); }

// Common gate of videos and banners; `call` only words the warning. It ignores a full-screen
// advert already up, which Show checks for itself.
bool DesktopAdverts::Begin(const char* call, const std::string& placement) {
  if (!initialised_) {
    state_->log->Warning(std::string("Video adverts: ") + call + " \"" + placement +
                         "\" before the service was initialised; nothing shown");
    return false;
  }
  if (!IsReady(placement)) {
    state_->log->Warning(std::string("Video adverts: ") + call + " \"" + placement + "\" is not ready; nothing shown");
    return false;
  }
  return true;
}

void DesktopAdverts::Show(const std::string& placement) {
  if (!Begin("show", placement)) return;
  if (state_->overlay.fullScreen) {
    state_->log->Warning("Video adverts: \"" + placement + "\" not shown: another advert is on screen");
    return;
  }
  state_->overlay.fullScreen = true;
  state_->overlay.fullScreenKind = "video";
  state_->overlay.fullScreenName = placement;
  // Spent while on screen; loads again once closed.
  reloadingUntil_[placement] = kNever;
  // The clock is read when the advert closes, not here: closed at 30 with 2 seconds of loading,
  // the placement is ready at 32. The name is captured by value because the caller's string may be
  // gone by then.
  state_->onClose = [this, placement] { reloadingUntil_[placement] = state_->now() + state_->loadSeconds; };
}

void DesktopAdverts::SetBannerPosition(BannerPosition position) { state_->overlay.bannerPosition = position; }

void DesktopAdverts::ShowBanner(const std::string& placement) {
  if (!Begin("banner", placement)) return;
  state_->overlay.banner = true;
  state_->overlay.bannerPlacement = placement;
}

std::shared_ptr<InterstitialAdvert> DesktopAdverts::CreateInterstitial(const std::string& unitId) {
  if (unitId.empty()) state_->log->Warning("Interstitial created without an advert unit identifier");
  return std::make_shared<DesktopInterstitial>(state_, unitId);
}

AdvertRequest DesktopAdverts::BuildRequest() { return AdvertRequest {}; }

void DesktopAdverts::CloseFullScreen() {
  // A second close stops here, so the reload time is not pushed back.
  if (!state_->overlay.fullScreen) return;
  state_->overlay.fullScreen = false;
  state_->overlay.fullScreenKind.clear();
  state_->overlay.fullScreenName.clear();
  // The action is moved out before it runs; a moved-from function has no specified content, hence
  // the explicit null afterwards.
  if (auto reload = std::move(state_->onClose)) reload();
  state_->onClose = nullptr;
}

OverlayRect DesktopAdverts::BannerRect(float screenWidth, float screenHeight, BannerPosition position) {
  // A phone banner is 320 x 50 at 160 dpi; scale it with the screen's height, as the rest of
  // the UI is, and never wider than the screen.
  float scale = std::max(1.0f, screenHeight / 720.0f);
  // Each side is clamped on its own, so a narrow screen shortens the banner without making it
  // lower. At 1920 x 1080 the scale is 1.5 and the banner 480 x 75, with its bottom-centre place
  // at (720, 1005).
  float w = std::min(screenWidth, 320.0f * scale);
  float h = std::min(screenHeight, 50.0f * scale);
  float left = 0.0f, centre = (screenWidth - w) * 0.5f, right = screenWidth - w;
  float top = 0.0f, middle = (screenHeight - h) * 0.5f, bottom = screenHeight - h;
  switch (position) {
    case BannerPosition::TopLeft: return {left, top, w, h};
    case BannerPosition::TopCenter: return {centre, top, w, h};
    case BannerPosition::TopRight: return {right, top, w, h};
    case BannerPosition::Center: return {centre, middle, w, h};
    case BannerPosition::BottomLeft: return {left, bottom, w, h};
    case BannerPosition::BottomCenter: return {centre, bottom, w, h};
    case BannerPosition::BottomRight: return {right, bottom, w, h};
  }
  // Reached by a value that matches no case.
  return {centre, bottom, w, h};
}

OverlayRect DesktopAdverts::CloseButtonRect(float screenWidth, float screenHeight) {
  // The top-centre banner strip: every scene keeps its controls clear of it, so a second tap on
  // the close control, after the advert is gone, lands on nothing of the game's.
  return BannerRect(screenWidth, screenHeight, BannerPosition::TopCenter);
}

}  // namespace engine::platform
