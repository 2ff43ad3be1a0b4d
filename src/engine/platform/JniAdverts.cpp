/*
 * Carries the game's advert calls to Java through the Android bridge and brings the network's
 * reports back. Calls run straight through on the caller's thread, while reports land in one
 * process-wide queue guarded by a mutex, which DeliverEvents empties into the log. RegisterEvents
 * has to succeed before Java can fill that queue. Interstitials share a small core with the
 * service that made them, so that they notice when the service is gone.
 */
#include "engine/platform/JniAdverts.h"

#include <jni.h>

#include <deque>
#include <mutex>
#include <utility>

#include "common/Log.h"
#include "engine/platform/JniAndroidBridge.h"

namespace engine::platform {

namespace {

// The reports the network sent since the game's last frame. One per process, since the native
// methods are registered once per VM and know no JniAdverts.
struct EventQueue {
  // Guards both fields below: Java threads push while the game's thread drains.
  std::mutex mutex;
  std::deque<AdvertEvent> events;
  // Reports refused since the last drain; DeliverEvents logs the number and puts it back to zero.
  std::size_t dropped = 0;

  // Keeps the oldest reports and refuses new ones once the queue is full. With a limit of 256, 300
  // reports between two drains leave 256 queued and 44 counted as dropped.
  void Push(AdvertEvent event) {
    std::lock_guard<std::mutex> lock(mutex);
    if (events.size() >= JniAdverts::kMaxQueuedEvents) {
      ++dropped;
      return;
    }
    events.push_back(std::move(event));
  }
};

// Built on first use, which C++ makes safe even when two threads arrive together.
EventQueue& Queue() {
  static EventQueue queue;
  return queue;
}

// The Java strings are valid only during the native call, so JavaText copies them before the
// report is queued. A null string is queued as the text "null". The three handlers below work the
// same way.
void JNICALL OnLoaded(JNIEnv* env, jclass, jstring service, jstring id) {
  Queue().Push({AdvertEvent::Kind::Loaded, JavaText(env, service), JavaText(env, id), {}, 0});
}
void JNICALL OnFailed(JNIEnv* env, jclass, jstring service, jstring id, jstring reason) {
  Queue().Push({AdvertEvent::Kind::Failed, JavaText(env, service), JavaText(env, id), JavaText(env, reason), 0});
}
void JNICALL OnClosed(JNIEnv* env, jclass, jstring service, jstring id) {
  Queue().Push({AdvertEvent::Kind::Closed, JavaText(env, service), JavaText(env, id), {}, 0});
}
// The reward's type travels in the detail field, which holds the reason in a failure.
void JNICALL OnRewarded(JNIEnv* env, jclass, jstring service, jstring id, jstring type, jint amount) {
  Queue().Push({AdvertEvent::Kind::Rewarded, JavaText(env, service), JavaText(env, id), JavaText(env, type), amount});
}

std::string Describe(const AdvertEvent& e) {
  return "the " + e.service + " advert \"" + e.id + "\"";
}

}  // namespace

// Held by shared_ptr from the service and from each interstitial it made, so it lives until the
// last of them goes. No lock guards it, so the service and its interstitials belong on one thread.
struct JniAdverts::Core {
  AndroidBridge* bridge;  // null once the services are gone
  common::Log* log;
};

namespace {

// Wraps one Java advert object. The JavaRef keeps that object alive for as long as this wrapper
// exists.
class JniInterstitial final : public InterstitialAdvert {
 public:
  JniInterstitial(std::shared_ptr<JniAdverts::Core> core, JavaRef advert)
      : core_(std::move(core)), advert_(std::move(advert)) {}

  void Load(const AdvertRequest& request) override { Call("load", {request.testDevice}); }
  // No answer, an answer of another type and a plain false all count as not loaded.
  bool IsLoaded() const override {
    auto v = Call("isLoaded", {});
    auto* loaded = v ? std::get_if<bool>(&*v) : nullptr;
    return loaded && *loaded;
  }
  void Show() override { Call("show", {}); }

 private:
  // Const, so that IsLoaded can use it too. An empty result means that the bridge is gone or that
  // the call failed.
  std::optional<JavaValue> Call(const char* method, const JavaArgs& args) const {
    // The game closed its services first: there is nothing left to show the advert with.
    if (!core_->bridge) return std::nullopt;
    return core_->bridge->Call(advert_, method, args);
  }

  std::shared_ptr<JniAdverts::Core> core_;
  JavaRef advert_;
};

}  // namespace

JniAdverts::JniAdverts(AndroidBridge& bridge, common::Log& log) : JniAdverts(bridge, log, Classes{}) {}

JniAdverts::JniAdverts(AndroidBridge& bridge, common::Log& log, Classes classes)
    : core_(std::make_shared<Core>(Core{&bridge, &log})), classes_(std::move(classes)) {}

// Interstitials may still hold the core, so clearing the pointer here is what stops them from
// calling a bridge that may be destroyed next.
JniAdverts::~JniAdverts() { core_->bridge = nullptr; }

bool JniAdverts::RegisterEvents(JniAndroidBridge& bridge) {
  static const JNINativeMethod methods[] = {
      {const_cast<char*>("loaded"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&OnLoaded)},
      {const_cast<char*>("failed"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&OnFailed)},
      {const_cast<char*>("closed"), const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
       reinterpret_cast<void*>(&OnClosed)},
      {const_cast<char*>("rewarded"),
       const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"),
       reinterpret_cast<void*>(&OnRewarded)},
  };
  return bridge.RegisterNatives(kEventsClass, methods, static_cast<int>(std::size(methods)));
}

void JniAdverts::Initialise(const std::string& gameId, bool testMode) {
  // The answer is ignored here and in the other calls that return nothing; a failure shows up in
  // the bridge's log alone.
  core_->bridge->CallStatic(classes_.video, "initialise", {gameId, testMode});
}

void JniAdverts::InitialisePlacements(const std::string& gameId, bool testMode) {
  core_->bridge->CallStatic(classes_.video, "initialisePlacements", {gameId, testMode});
}

bool JniAdverts::IsReady(const std::string& placement) {
  auto v = core_->bridge->CallStatic(classes_.video, "isReady", {placement});
  if (!v) return false;  // logged by the bridge
  // A wrong answer type is reported apart from a failed call, since the bridge sees such a call as
  // a success.
  if (auto* ready = std::get_if<bool>(&*v)) return *ready;
  core_->log->Error("Adverts: " + classes_.video + ".isReady() answered " + DescribeJavaValue(*v) +
                    " instead of true or false");
  return false;
}

void JniAdverts::Show(const std::string& placement) {
  core_->bridge->CallStatic(classes_.video, "show", {placement});
}

void JniAdverts::SetBannerPosition(BannerPosition position) {
  // The explicit std::string matters because a bare const char* also converts to bool.
  core_->bridge->CallStatic(classes_.video, "setBannerPosition", {std::string(PositionName(position))});
}

void JniAdverts::ShowBanner(const std::string& placement) {
  core_->bridge->CallStatic(classes_.video, "showBanner", {placement});
}

std::shared_ptr<InterstitialAdvert> JniAdverts::CreateInterstitial(const std::string& unitId) {
  auto v = core_->bridge->CallStatic(classes_.interstitial, "create", {unitId});
  if (!v) return nullptr;  // logged by the bridge
  auto* advert = std::get_if<JavaRef>(&*v);
  // Covers two cases: a value that is no object at all, and an object reference that is null.
  if (!advert || !*advert) {
    core_->log->Error("Adverts: " + classes_.interstitial + ".create() answered " + DescribeJavaValue(*v) +
                      " instead of an interstitial");
    return nullptr;
  }
  // Handing over the core instead of the bridge pointer lets the advert learn of the service's
  // end.
  return std::make_shared<JniInterstitial>(core_, *advert);
}

AdvertRequest JniAdverts::BuildRequest() { return AdvertRequest{}; }

void JniAdverts::DeliverEvents() {
  std::deque<AdvertEvent> events;
  std::size_t dropped = 0;
  {
    // Swapping under the lock empties the queue in one short step. The logging follows after the
    // lock is released, so Java threads do not wait for it, and reports arriving meanwhile stay
    // for the next call.
    EventQueue& q = Queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    events.swap(q.events);
    std::swap(dropped, q.dropped);
  }
  common::Log& log = *core_->log;
  for (const AdvertEvent& e : events) {
    switch (e.kind) {
      case AdvertEvent::Kind::Loaded: log.Info("Adverts: " + Describe(e) + " loaded"); break;
      case AdvertEvent::Kind::Failed: log.Warning("Adverts: " + Describe(e) + " failed: " + e.detail); break;
      case AdvertEvent::Kind::Closed: log.Info("Adverts: the player closed " + Describe(e)); break;
      case AdvertEvent::Kind::Rewarded:
        log.Info("Adverts: " + Describe(e) + " rewarded " + std::to_string(e.amount) + " \"" + e.detail + "\"");
        break;
    }
  }
  if (dropped > 0)
    log.Warning("Adverts: " + std::to_string(dropped) + " reports of the advert network were dropped (more than " +
                std::to_string(kMaxQueuedEvents) + " in one frame)");
}

// The switch has no default; the last return answers a value outside the enumerators, such as one
// cast from an integer.
const char* JniAdverts::PositionName(BannerPosition position) {
  switch (position) {
    case BannerPosition::TopLeft: return "TOP_LEFT";
    case BannerPosition::TopCenter: return "TOP_CENTER";
    case BannerPosition::TopRight: return "TOP_RIGHT";
    case BannerPosition::Center: return "CENTER";
    case BannerPosition::BottomLeft: return "BOTTOM_LEFT";
    case BannerPosition::BottomCenter: return "BOTTOM_CENTER";
    case BannerPosition::BottomRight: return "BOTTOM_RIGHT";
  }
  return "BOTTOM_CENTER";
}

#ifdef __ANDROID__
std::shared_ptr<JniAdverts> MakeDeviceAdverts(AndroidBridge& bridge, common::Log& log) {
  // Without the JNI bridge every call fails and logs, as on the desktop; there is nothing to
  // hear reports from.
  if (auto* jni = dynamic_cast<JniAndroidBridge*>(&bridge)) JniAdverts::RegisterEvents(*jni);
  // The services are made even when registration failed; calls still go out, but no reports come
  // in.
  return std::make_shared<JniAdverts>(bridge, log);
}
#endif

}  // namespace engine::platform
