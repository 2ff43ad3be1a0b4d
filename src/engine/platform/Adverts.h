#pragma once
// The two advert services the game talks to, with exactly the calls it makes, and the desktop
// stand-in behind both. The stand-in serves test adverts only: every placement becomes ready a
// short, simulated load after the service is initialised (counted in real time, so a paused
// game still gets its adverts), a shown advert is a full-screen placeholder with a close
// control, and the banner is a strip at the chosen position. The UI layer draws what
// overlay() describes and reports the close control through CloseFullScreen().
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

namespace common { class Log; }

namespace engine::platform {

enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

// The video and banner advert service.
class VideoAdvertService {
 public:
  virtual ~VideoAdvertService() = default;
  virtual void Initialise(const std::string& gameId, bool testMode) = 0;
  // The placement interface; nothing further is called on it.
  virtual void InitialisePlacements(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  // Shows the full-screen advert of the placement; does not wait for its end.
  virtual void Show(const std::string& placement) = 0;
  // Applies to the banner shown later.
  virtual void SetBannerPosition(BannerPosition position) = 0;
  // Shows the banner of the placement and keeps it shown.
  virtual void ShowBanner(const std::string& placement) = 0;
  // Tells the game, on its own thread, what the service reported since the last frame (a
  // service that reports from other threads queues it). Called at the start of each frame.
  virtual void DeliverEvents() {}
};

// A request for an interstitial; the game only ever builds the default one.
struct AdvertRequest {
  bool testDevice = false;
  bool operator==(const AdvertRequest&) const = default;
};

class InterstitialAdvert {
 public:
  virtual ~InterstitialAdvert() = default;
  // Starts loading; completion is not awaited.
  virtual void Load(const AdvertRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// The interstitial advert service.
class InterstitialAdvertService {
 public:
  virtual ~InterstitialAdvertService() = default;
  virtual std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) = 0;
  virtual AdvertRequest BuildRequest() = 0;
  // As VideoAdvertService::DeliverEvents; called once a frame for an object serving both.
  virtual void DeliverEvents() {}
};

// What the stand-in has on screen.
struct AdvertOverlay {
  bool fullScreen = false;
  std::string fullScreenKind;  // "video" or "interstitial"
  std::string fullScreenName;  // the placement or the advert unit
  bool banner = false;
  std::string bannerPlacement;
  BannerPosition bannerPosition = BannerPosition::BottomCenter;
};

// A rectangle in screen pixels, origin at the top left, y downwards.
struct OverlayRect {
  float x = 0, y = 0, width = 0, height = 0;
};

class DesktopAdverts final : public VideoAdvertService, public InterstitialAdvertService {
 public:
  // `realNow`: seconds of real time. `loadSeconds`: the simulated load of every advert.
  DesktopAdverts(common::Log& log, std::function<double()> realNow, float loadSeconds);
  ~DesktopAdverts() override;

  void Initialise(const std::string& gameId, bool testMode) override;
  void InitialisePlacements(const std::string& gameId, bool testMode) override;
  bool IsReady(const std::string& placement) override;
  void Show(const std::string& placement) override;
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placement) override;

  std::shared_ptr<InterstitialAdvert> CreateInterstitial(const std::string& unitId) override;
  AdvertRequest BuildRequest() override;

  const AdvertOverlay& overlay() const { return state_->overlay; }
  // The player closed the full-screen advert. Its placement loads again.
  void CloseFullScreen();
  bool initialised() const { return initialised_; }
  const std::string& gameId() const { return gameId_; }

  // Where the drawing goes on a screen of the given size.
  static OverlayRect BannerRect(float screenWidth, float screenHeight, BannerPosition position);
  // The full-screen advert's close control: where the top-centre banner goes.
  static OverlayRect CloseButtonRect(float screenWidth, float screenHeight);

 private:
  friend class DesktopInterstitial;
  struct State {
    common::Log* log;
    std::function<double()> now;
    double loadSeconds;
    AdvertOverlay overlay;
    std::function<void()> onClose;  // the shown advert's own reload
  };
  bool Begin(const char* call, const std::string& placement);
  double ReadyAt(const std::string& placement) const;

  std::shared_ptr<State> state_;  // shared with the interstitials, which may outlive us
  bool initialised_ = false;
  std::string gameId_;
  double initialisedAt_ = 0.0;
  std::map<std::string, double> reloadingUntil_;  // placements shown, reloading
};

}  // namespace engine::platform
