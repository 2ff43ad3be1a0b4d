#pragma once
// The platform's promises to the game, in one service: the persistent data folder and its
// files, the preferences store, the save store, web links, quitting, the Android bridge and the
// advert services. Installed first (other services may keep files), found with
// runtime.Service<engine::platform::PlatformServices>().
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineService.h"
#include "engine/platform/Adverts.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Files.h"
#include "engine/platform/GameConfig.h"
#include "engine/platform/Links.h"
#include "engine/platform/Notices.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SaveStore.h"

namespace engine { class Runtime; }

namespace engine::platform {

struct PlatformOptions {
  // The folder to keep files in. Empty: the platform's own per-user folder, unless
  // temporaryDataFolder asks for a fresh one (scenario runs, which must not touch a player's
  // files; the service removes that folder when it ends). Tests pass a folder of their own so
  // that a second runtime finds the first's files.
  std::string dataFolder;
  bool temporaryDataFolder = false;
  // Listen to SDL's application events (will-enter-background, terminating) to save in time.
  bool watchAppEvents = true;
  // The desktop program that opens addresses; empty: "xdg-open".
  std::string linkHandler;
  // The bridge to Android's Java side; null: the platform's own (off Android, one that fails
  // every call with an error line).
  std::unique_ptr<AndroidBridge> androidBridge;
  // The advert services; null: the platform's own (on Android the game's Java entry points,
  // elsewhere the test-advert stand-in). One object may serve both.
  std::shared_ptr<VideoAdvertService> videoAdverts;
  std::shared_ptr<InterstitialAdvertService> interstitialAdverts;
};

class PlatformServices final : public EngineService {
 public:
  PlatformServices(Runtime& runtime, PlatformOptions options);
  ~PlatformServices() override;
  PlatformServices(const PlatformServices&) = delete;
  PlatformServices& operator=(const PlatformServices&) = delete;

  const GameConfig& config() const { return config_; }
  Runtime& runtime() const { return runtime_; }

  // --- persistent data folder ----------------------------------------------
  // Without a trailing slash; empty when the platform has none (writes then fail, logged).
  const std::string& dataFolder() const { return dataFolder_; }
  // The data folder, "/", and the name.
  std::string DataPath(std::string_view fileName) const;
  // Whole files inside the data folder, by name. Writes are atomic; a name that would leave the
  // folder is refused with an error line.
  ReadResult ReadDataFile(std::string_view fileName, FileKind kind = FileKind::Preferences) const;
  bool WriteDataFile(std::string_view fileName, std::string_view text);
  ReadStatus ReadDataJson(std::string_view fileName, nlohmann::json& out, FileKind kind = FileKind::Preferences);
  bool WriteDataJson(std::string_view fileName, const nlohmann::json& value, int indent = 4);

  // --- preferences -----------------------------------------------------------
  Preferences& preferences() { return preferences_; }

  // --- save store (the profile) ------------------------------------------------
  // Written when asked (the profile's owner saves it at quit) and, once initialised, when the
  // game loses the focus (on a phone, on its way to the background).
  SaveStore& saveStore() { return *saveStore_; }

  // --- web links ---------------------------------------------------------------
  // Opens an http, https or mailto address with the device's handler. Any other address is
  // refused with a warning naming it. False when refused or when the handler could not start.
  bool OpenURL(const std::string& address);

  // --- Android -----------------------------------------------------------------
  AndroidBridge& android() { return *android_; }

  // --- adverts -------------------------------------------------------------------
  VideoAdvertService& videoAdverts() { return *video_; }
  InterstitialAdvertService& interstitialAdverts() { return *interstitial_; }
  // The test-advert stand-in, behind both services unless others were chosen (what it has on
  // screen, and its close control).
  DesktopAdverts& testAdverts() { return *adverts_; }

  // Something to draw at the end of each GUI pass, inside it (the advert overlay). The
  // platform service is installed before the UI, so its GUI end comes before the UI's.
  void SetGuiPainter(std::function<void()> painter) { guiPainter_ = std::move(painter); }
  // One more, drawn after the first (the notices over the adverts).
  void AddGuiPainter(std::function<void()> painter) { morePainters_.push_back(std::move(painter)); }

  // Messages for the player about the game itself; a failed save posts one.
  Notices& notices() { return notices_; }
  // Tells the player once that something could not be saved (the log says what and why).
  void NoticeSaveFailed();

  // --- application -----------------------------------------------------------
  // Tells every component and service that the application quits; the main loop then ends.
  void Quit();
  // Saves what must survive the process being killed (the preferences). Called on focus loss,
  // on the way to the background and at quit; safe to call from SDL's event watch thread.
  void SaveForShutdown();

  // --- engine service ----------------------------------------------------------
  void OnFrameBegin() override;
  void OnGuiEnd() override;
  void OnFocus(bool hasFocus) override;
  void OnQuit() override;

 private:
  bool CheckName(std::string_view fileName, const char* what) const;
  void RemoveLeftovers();
  void NoticeLinkFailed();

  Runtime& runtime_;
  common::Log& log_;
  GameConfig config_;
  std::string dataFolder_;
  Preferences preferences_;
  std::unique_ptr<SaveStore> saveStore_;
  std::unique_ptr<AndroidBridge> android_;
  std::unique_ptr<LinkOpener> links_;
  std::unique_ptr<DesktopAdverts> adverts_;
  std::shared_ptr<VideoAdvertService> video_;
  std::shared_ptr<InterstitialAdvertService> interstitial_;
  std::function<void()> guiPainter_;
  std::vector<std::function<void()>> morePainters_;
  Notices notices_;
  bool watching_ = false;
  bool ownsFolder_ = false;
};

// Builds the service and adds it to the runtime.
PlatformServices& InstallPlatform(Runtime& runtime, PlatformOptions options = {});

}  // namespace engine::platform
