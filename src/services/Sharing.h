#pragma once
// Sharing a screenshot or a text through Android's share sheet, the store and web-shop links,
// and the feedback e-mail. Every address and the support e-mail address are settings of the
// game (config/game.json); the texts handed to the share sheet are fixed here or scene data.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AndroidBridge.h"

namespace services {

// The share button: captures the screen into "Screen.png" in the persistent data folder and
// hands it, with a recommendation that ends in the store page address, to the share sheet.
class ShareScreen : public engine::Component {
 public:
  static constexpr const char* kScreenshotName = "Screen.png";
  static constexpr const char* kMessage = " Wow what a cool game! Download faster. =) ";
  static constexpr const char* kChooserTitle = "Share your game";

  static void Describe(engine::TypeBuilder<ShareScreen>& t) {
    t.Operation("OnShareButtonClick", &ShareScreen::OnShareButtonClick);
  }

  // The focus is announced only when it changes: a button made in a focused window would
  // otherwise wait for focus for good after its first share.
  void OnStart() override;
  void OnFocus(bool hasFocus) override { isFocus_ = hasFocus; }
  // A press while a share is under way is ignored.
  void OnShareButtonClick();

  bool isProcessing() const { return isProcessing_; }
  bool isFocus() const { return isFocus_; }
  const std::string& shareMessage() const { return shareMessage_; }

 private:
  engine::Routine Share();

  bool isFocus_ = false;
  std::string shareSubject_;
  std::string shareMessage_;
  bool isProcessing_ = false;
  std::string screenshotName_;
};

// Opens the game's site page (the privacy-policy page) in the browser.
class URL : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<URL>& t) { t.Operation("openurl", &URL::openurl); }
  void openurl();
};

// Opens the web-shop product page.
class URLAmazon : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<URLAmazon>& t) { t.Operation("openurl", &URLAmazon::openurl); }
  void openurl();
};

// Opens the app-store page of another game.
class URLGoogle : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<URLGoogle>& t) { t.Operation("openurl", &URLGoogle::openurl); }
  void openurl();
};

// Shares a plain text through the share sheet and opens the game's own store pages for rating.
class ShareAndRate : public engine::Component {
 public:
  static constexpr const char* kChooserTitle = "Share Via";

  std::string subject = "Subject text";
  std::string body = "Actual text (Link)";

  static void Describe(engine::TypeBuilder<ShareAndRate>& t) {
    t.Field("subject", &ShareAndRate::subject)
        .Field("body", &ShareAndRate::body)
        .Operation("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick)
        .Operation("OniOSTextSharingClick", &ShareAndRate::OniOSTextSharingClick)
        .Operation("RateGoogle", &ShareAndRate::RateGoogle)
        .Operation("RateAmazone", &ShareAndRate::RateAmazone);
  }

  // Each press starts its own share; nothing guards against several.
  void OnAndroidTextSharingClick() { StartRoutine(ShareText()); }
  void OniOSTextSharingClick() {}
  void RateGoogle();
  void RateAmazone();

 private:
  engine::Routine ShareText();
};

// The feedback e-mail to the game's support address.
class Email : public engine::Component {
 public:
  static constexpr const char* kSubject = "question";

  static void Describe(engine::TypeBuilder<Email>& t) { t.Operation("SendEmail", &Email::SendEmail); }

  void SendEmail();
  // Form-style escaping (UTF-8 bytes of everything but ASCII letters and digits as %XX, a space
  // as "+"), then every "+" as "%20", so that mail apps do not show plus signs for spaces.
  static std::string MyEscapeURL(const std::string& text);
  // "mailto:" + address + "?subject=" + escaped subject + "&body=" + escaped body.
  static std::string MailLink(const std::string& address, const std::string& subject, const std::string& body);
};

// Builds a send intent through the bridge and starts it in a chooser from the current activity:
// type, subject and text, and the stream when `streamUri` is not empty. False as soon as a call
// fails (the bridge has logged it); nothing is retried.
bool SendThroughShareSheet(engine::platform::AndroidBridge& bridge, common::Log& log, const std::string& type,
                           const std::string& subject, const std::string& text, const std::string& streamUri,
                           const std::string& chooserTitle);

}  // namespace services
