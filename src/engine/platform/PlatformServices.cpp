#include "engine/platform/PlatformServices.h"

#include <SDL.h>

#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/DataFolder.h"
#ifdef __ANDROID__
#include "engine/platform/JniAdverts.h"
#include "engine/platform/JniAndroidBridge.h"
#endif

namespace engine::platform {
namespace {

constexpr const char* kPreferencesFile = "preferences.json";

// Android kills a backgrounded app without further notice, and the will-enter-background event
// must be handled before SDL returns from sending it, so it is caught by a watch rather than
// read from the queue a frame later.
int AppEventWatch(void* self, SDL_Event* event) {
  if (event->type == SDL_APP_WILLENTERBACKGROUND || event->type == SDL_APP_TERMINATING)
    static_cast<PlatformServices*>(self)->SaveForShutdown();
  return 0;
}

}  // namespace

PlatformServices::PlatformServices(Runtime& runtime, PlatformOptions options)
    : runtime_(runtime), log_(runtime.log()), preferences_(runtime.log()) {
  config_ = GameConfig::Load(runtime.ContentPath("config/game.json"), log_);
  if (!options.dataFolder.empty()) {
    dataFolder_ = options.dataFolder;
    while (dataFolder_.size() > 1 && dataFolder_.back() == '/') dataFolder_.pop_back();
    if (!EnsureFolder(dataFolder_, log_)) dataFolder_.clear();
  } else if (options.temporaryDataFolder) {
    dataFolder_ = MakeTemporaryFolder(log_);
    ownsFolder_ = !dataFolder_.empty();
  } else {
    dataFolder_ = PlatformDataFolder(config_.organisation, config_.application, log_);
  }
  if (!dataFolder_.empty()) RemoveLeftovers();
  preferences_.SetOnWriteFailed([this](const std::string&) { NoticeSaveFailed(); });
  preferences_.Open(dataFolder_.empty() ? std::string() : DataPath(kPreferencesFile));
  saveStore_ = std::make_unique<SaveStore>(log_, dataFolder_);
  saveStore_->SetOnWriteFailed([this](const std::string&) { NoticeSaveFailed(); });

#ifdef __ANDROID__
  // The activity SDL runs us in; without one the calls fail and log as on the desktop.
  if (!options.androidBridge) options.androidBridge = MakeDeviceAndroidBridge(log_);
#endif
  android_ = options.androidBridge ? std::move(options.androidBridge) : std::make_unique<DesktopAndroidBridge>(log_);
#ifdef __ANDROID__
  links_ = std::make_unique<AndroidLinkOpener>(*android_, log_);
#else
  links_ = std::make_unique<DesktopLinkOpener>(log_, options.linkHandler.empty() ? "xdg-open" : options.linkHandler);
#endif
  adverts_ = std::make_unique<DesktopAdverts>(
      log_, [&rt = runtime_] { return rt.time().realtimeSinceStartup(); }, config_.testAdvertLoadSeconds);
#ifdef __ANDROID__
  if (!options.videoAdverts && !options.interstitialAdverts) {
    auto device = MakeDeviceAdverts(*android_, log_);
    options.videoAdverts = device;
    options.interstitialAdverts = device;
  }
#endif
  // The stand-in is owned here; a shared pointer that does not own it lets both be held alike.
  video_ = options.videoAdverts ? std::move(options.videoAdverts)
                                : std::shared_ptr<VideoAdvertService>(std::shared_ptr<void>(), adverts_.get());
  interstitial_ = options.interstitialAdverts
                      ? std::move(options.interstitialAdverts)
                      : std::shared_ptr<InterstitialAdvertService>(std::shared_ptr<void>(), adverts_.get());

  if (options.watchAppEvents) {
    // The watch needs SDL's event queue; the subsystem is counted, so other services that
    // start SDL too are not disturbed.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) {
      SDL_AddEventWatch(&AppEventWatch, this);
      watching_ = true;
    } else {
      log_.Warning(std::string("Application events are not watched (") + SDL_GetError() +
                   "); preferences are saved on focus loss and at quit only");
    }
  }
}

PlatformServices::~PlatformServices() {
  // A run that ends without a quit (a headless run, a runtime dropped by its owner) still keeps
  // what the player chose; nothing is written when nothing changed.
  if (!ownsFolder_) preferences_.Save();
  if (watching_) {
    SDL_DelEventWatch(&AppEventWatch, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  if (ownsFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

void PlatformServices::RemoveLeftovers() {
  // Temporaries of writes that a kill or a power cut interrupted ("<file>.tmp-XXXXXX", or the
  // older fixed "<file>.tmp").
  std::error_code ec;
  std::vector<std::string> targets;
  for (const auto& e : std::filesystem::directory_iterator(dataFolder_, ec)) {
    const std::string name = e.path().filename().string();
    auto at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0) continue;
    const std::size_t tail = name.size() - at;
    if (tail != 4 && !(tail == 11 && name[at + 4] == '-')) continue;
    targets.push_back(dataFolder_ + "/" + name.substr(0, at));
  }
  int removed = 0;
  for (const std::string& t : targets) removed += RemoveLeftoverTemporaries(t);
  if (removed > 0)
    log_.Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save");
}

std::string PlatformServices::DataPath(std::string_view fileName) const {
  return dataFolder_ + "/" + std::string(fileName);
}

bool PlatformServices::CheckName(std::string_view fileName, const char* what) const {
  if (auto why = RefuseDataFileName(fileName)) {
    log_.Error(std::string("Refused to ") + what + " \"" + std::string(fileName) + "\": " + *why);
    return false;
  }
  if (dataFolder_.empty()) {
    log_.Error(std::string("Could not ") + what + " \"" + std::string(fileName) + "\": no persistent data folder");
    return false;
  }
  return true;
}

ReadResult PlatformServices::ReadDataFile(std::string_view fileName, FileKind kind) const {
  if (!CheckName(fileName, "read")) {
    ReadResult r;
    r.status = ReadStatus::Failed;
    r.error = "refused name";
    return r;
  }
  return ReadWholeFile(DataPath(fileName), kind);
}

bool PlatformServices::WriteDataFile(std::string_view fileName, std::string_view text) {
  if (!CheckName(fileName, "write")) {
    if (dataFolder_.empty()) NoticeSaveFailed();
    return false;
  }
  if (WriteFileAtomic(DataPath(fileName), text, log_)) return true;
  NoticeSaveFailed();
  return false;
}

ReadStatus PlatformServices::ReadDataJson(std::string_view fileName, nlohmann::json& out, FileKind kind) {
  if (!CheckName(fileName, "read")) return ReadStatus::Failed;
  return ReadJsonFile(DataPath(fileName), out, log_, kind);
}

bool PlatformServices::WriteDataJson(std::string_view fileName, const nlohmann::json& value, int indent) {
  if (!CheckName(fileName, "write")) {
    if (dataFolder_.empty()) NoticeSaveFailed();
    return false;
  }
  if (WriteJsonFile(DataPath(fileName), value, log_, indent)) return true;
  NoticeSaveFailed();
  return false;
}

bool PlatformServices::OpenURL(const std::string& address) {
  if (auto why = RefuseAddress(address)) {
    log_.Warning("Refused to open \"" + AddressForLog(address) + "\": " + *why);
    NoticeLinkFailed();
    return false;
  }
  if (links_->Open(address)) return true;
  NoticeLinkFailed();
  return false;
}

void PlatformServices::OnFrameBegin() {
  // The desktop's handler says only once it has finished that it could not open the address.
  if (links_->Poll() > 0) NoticeLinkFailed();
  video_->DeliverEvents();
  // Once for an object that serves both.
  if (dynamic_cast<void*>(interstitial_.get()) != dynamic_cast<void*>(video_.get())) interstitial_->DeliverEvents();
}

void PlatformServices::OnGuiEnd() {
  if (guiPainter_) guiPainter_();
  for (auto& paint : morePainters_) paint();
}

void PlatformServices::NoticeSaveFailed() {
  // The log has the file and the reason; the player needs to know once, in plain words.
  notices_.Post("save-failed", "Could not save your progress (is the storage full or read-only?). The game goes on.");
}

void PlatformServices::NoticeLinkFailed() {
  // The log has the address and the reason; the player only learns that the tap did nothing.
  notices_.Post("link-failed", "Could not open the link", Notices::Repeat::Every);
}

void PlatformServices::Quit() { runtime_.Quit(); }

void PlatformServices::SaveForShutdown() { preferences_.Save(); }

void PlatformServices::OnFocus(bool hasFocus) {
  if (!hasFocus) SaveForShutdown();
  // A phone loses the focus on its way to the background, where it may be killed without a
  // quit: the profile its owner would save at quit is saved now too, on the game's thread.
  if (!hasFocus && saveStore_->initialised()) saveStore_->Save();
}

void PlatformServices::OnQuit() { SaveForShutdown(); }

PlatformServices& InstallPlatform(Runtime& runtime, PlatformOptions options) {
  return *runtime.AddService(std::make_unique<PlatformServices>(runtime, std::move(options)));
}

}  // namespace engine::platform
