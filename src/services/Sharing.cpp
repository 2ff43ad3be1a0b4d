/*
 * Turns button presses into calls on the platform services: links go out through OpenURL, text and
 * screenshots through a chain of Java calls ending in Android's chooser. The two sharing
 * components run as routines, so waiting for a frame, a delay or the focus does not block the
 * game, and both rely on SendThroughShareSheet for the order of the Java calls. The link buttons
 * share one helper that picks an address from the game's configuration. ShareScreen holds a busy
 * flag across its whole routine and clears it only at the very end.
 */
#include "services/Sharing.h"

#include <cctype>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "services/Adverts.h"

namespace services {

using engine::platform::AndroidBridge;
using engine::platform::JavaRef;
using engine::platform::JavaValue;
using engine::platform::PlatformServices;

namespace {

constexpr const char* kIntent = "android.content.Intent";

// Folds two cases into null, a call that gave no value and one that gave something other than an
// object, so callers need a single test.
JavaRef RefOf(const std::optional<JavaValue>& v) {
  if (!v) return nullptr;
  auto* r = std::get_if<JavaRef>(&*v);
  return r ? *r : nullptr;
}

// Opens one of the game's addresses, named by its member of the settings.
template <class Pick>
void OpenSetting(const engine::Component& c, Pick pick) {
  // The picker runs only once the platform is found, so it can use the configuration without a
  // check of its own.
  if (PlatformServices* p = PlatformOf(c)) p->OpenURL(pick(p->config()));
}

}  // namespace

bool SendThroughShareSheet(AndroidBridge& bridge, common::Log& log, const std::string& type,
                           const std::string& subject, const std::string& text, const std::string& streamUri,
                           const std::string& chooserTitle) {
  // Nothing becomes visible until startActivity at the end, so a failure at any earlier step
  // leaves the player in the game with no half-filled share sheet.
  JavaRef intent = bridge.Construct(kIntent, {});
  if (!intent) return false;
  auto action = bridge.GetStaticString(kIntent, "ACTION_SEND", log);
  if (!action || !bridge.Call(intent, "setAction", {*action})) return false;
  if (!streamUri.empty()) {
    // Android expects a Uri object under EXTRA_STREAM, not its text, so the string is parsed on
    // the Java side first.
    JavaRef uri = RefOf(bridge.CallStatic("android.net.Uri", "parse", {streamUri}));
    auto extra = bridge.GetStaticString(kIntent, "EXTRA_STREAM", log);
    if (!uri || !extra || !bridge.Call(intent, "putExtra", {*extra, uri})) return false;
  }
  if (!bridge.Call(intent, "setType", {type})) return false;
  auto subjectExtra = bridge.GetStaticString(kIntent, "EXTRA_SUBJECT", log);
  if (!subjectExtra || !bridge.Call(intent, "putExtra", {*subjectExtra, subject})) return false;
  auto textExtra = bridge.GetStaticString(kIntent, "EXTRA_TEXT", log);
  if (!textExtra || !bridge.Call(intent, "putExtra", {*textExtra, text})) return false;
  JavaRef chooser = RefOf(bridge.CallStatic(kIntent, "createChooser", {intent, chooserTitle}));
  if (!chooser) return false;
  JavaRef activity = bridge.CurrentActivity();
  if (!activity) return false;
  // Success means that the call itself went through; whether the player then picks an app or backs
  // out is not known here.
  return bridge.Call(activity, "startActivity", {chooser}).has_value();
}

// --- ShareScreen ------------------------------------------------------------------

void ShareScreen::OnShareButtonClick() {
  screenshotName_ = kScreenshotName;
  shareSubject_.clear();
  const PlatformServices* p = runtime().Service<PlatformServices>();
  // Without platform services the message is just the fixed text, with no store address after it.
  shareMessage_ = std::string(kMessage) + (p ? p->config().storePage : std::string());
  if (isProcessing_) return;
  StartRoutine(Share());
}

void ShareScreen::OnStart() { isFocus_ = runtime().hasFocus(); }

engine::Routine ShareScreen::Share() {
  // Set before the first wait, so a second press during any of the waits below finds the share
  // already running.
  isProcessing_ = true;
  co_await engine::WaitEndOfFrame{};
  // Real time throughout: a paused game still shares.
  co_await engine::WaitRealSeconds{0.25f};
  PlatformServices* p = PlatformOf(*this);
  if (!p) co_return;
  const std::string path = p->DataPath(screenshotName_);
  // A failed capture (logged by the renderer) ends the share here and keeps the button busy
  // until the screen is loaded again, as a failed Android call does.
  auto* renderer = runtime().Service<engine::render::Renderer>();
  auto couldNotSave = [&] {
    p->notices().Post("screenshot", "Could not save the screenshot", engine::platform::Notices::Repeat::Every);
  };
  // Taken before the capture is requested, as the baseline for the later check: if it was 3 and is
  // still 3 after the wait, nothing was written; 4 means the picture is there.
  const int written = renderer ? renderer->capturesWritten() : 0;
  if (!renderer || p->dataFolder().empty() || !renderer->CaptureScreenshot(path)) {
    if (!renderer) log().Error("ShareScreen on \"" + object().name() + "\": there is no renderer to capture the screen");
    couldNotSave();
    co_return;
  }
  co_await engine::WaitRealSeconds{0.25f};
  // The capture is written at the end of the frame that asked for it, long before this wait
  // ends. Telling the player only now keeps the notice out of the picture, and a write that
  // failed (logged by the renderer) is not announced as saved.
  if (renderer->capturesWritten() == written) {
    couldNotSave();
    co_return;
  }
  p->notices().Post("screenshot", "Screenshot saved as " + path, engine::platform::Notices::Repeat::Every);
  AndroidBridge& bridge = p->android();
  if (bridge.available()) {
    if (!SendThroughShareSheet(bridge, log(), "image/png", shareSubject_, shareMessage_, "file://" + path,
                               kChooserTitle))
      co_return;
  } else {
    log().Info("Sharing needs Android; the screenshot is kept as \"" + path + "\"");
  }
  // The share sheet can take the focus away, so the button stays busy until OnFocus reports its
  // return. If the focus was never lost, the condition already holds.
  co_await engine::WaitUntil{[this] { return isFocus_; }};
  isProcessing_ = false;
}

// --- links ---------------------------------------------------------------------------

void URL::openurl() {
  OpenSetting(*this, [](const engine::platform::GameConfig& c) { return c.privacyPolicyPage; });
}
void URLAmazon::openurl() {
  OpenSetting(*this, [](const engine::platform::GameConfig& c) { return c.webShopProductPage; });
}
void URLGoogle::openurl() {
  OpenSetting(*this, [](const engine::platform::GameConfig& c) { return c.otherGameStorePage; });
}
void ShareAndRate::RateGoogle() {
  OpenSetting(*this, [](const engine::platform::GameConfig& c) { return c.storePage; });
}
void ShareAndRate::RateAmazone() {
  OpenSetting(*this, [](const engine::platform::GameConfig& c) { return c.webShopReviewPage; });
}

engine::Routine ShareAndRate::ShareText() {
  co_await engine::WaitEndOfFrame{};
  // Off Android the bridge's calls fail with their error line and end the share.
  PlatformServices* p = PlatformOf(*this);
  if (!p) co_return;
  SendThroughShareSheet(p->android(), log(), "text/plain", subject, body, "", kChooserTitle);
}

// --- Email -------------------------------------------------------------------------------

std::string Email::MyEscapeURL(const std::string& text) {
  // Works in two passes. "a b+c" first becomes "a+b%2Bc" and then "a%20b%2Bc": a plus sign in the
  // text is already %2B by the second pass, so each "+" found there stands for a space.
  std::string form;
  // The bytes must be unsigned: a negative char is not valid input for isalnum and would print as
  // more than two hex digits.
  for (unsigned char c : text) {
    // The 0x80 limit keeps out bytes that some locales count as letters, so the two UTF-8 bytes of
    // "é" always become %C3%A9.
    if (std::isalnum(c) && c < 0x80) {
      form.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      form.push_back('+');
    } else {
      // Exactly the percent sign, two digits and the terminating null.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      form += hex;
    }
  }
  std::string out;
  for (char c : form) {
    if (c == '+') out += "%20";
    else out.push_back(c);
  }
  return out;
}

std::string Email::MailLink(const std::string& address, const std::string& subject, const std::string& body) {
  // Subject and body are escaped because a bare "&" in either would start a new field of the link;
  // the address goes in as it stands.
  return "mailto:" + address + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
}

void Email::SendEmail() {
  if (PlatformServices* p = PlatformOf(*this)) p->OpenURL(MailLink(p->config().supportEmail, kSubject, ""));
}

}  // namespace services
