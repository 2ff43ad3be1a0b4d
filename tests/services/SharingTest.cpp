// The share button, the text share, the store and web-shop links and the feedback e-mail.
#include "services/Sharing.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/render/Renderer.h"
#include "services/ServicesFixture.h"

namespace services_test {
namespace {

using services::Email;
using services::ShareAndRate;
using services::ShareScreen;

TEST(Email, EscapingTurnsSpacesIntoPercentTwentyAndKeepsOnlyLettersAndDigits) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"question", "question"},
      {"", ""},
      {"a b", "a%20b"},
      {"a+b", "a%2Bb"},  // a plus of the text is not a space
      {"x@y.z-1_2", "x%40y%2Ez%2D1%5F2"},
      {"Вопрос?", "%D0%92%D0%BE%D0%BF%D1%80%D0%BE%D1%81%3F"},
      {"line\nend&", "line%0Aend%26"},
  };
  for (const Case& c : cases) EXPECT_EQ(Email::MyEscapeURL(c.text), c.escaped) << c.text;
  EXPECT_EQ(Email::MailLink("help@example.org", "question", ""), "mailto:help@example.org?subject=question&body=");
  EXPECT_EQ(Email::MailLink("a@b.c", "two words", "x y"), "mailto:a@b.c?subject=two%20words&body=x%20y");
}

class SharingTest : public ServicesTest {
 protected:
  // The desktop's link handler: a script that adds each address it is given to a file.
  std::string Handler() {
    const std::string script = Path("handler.sh");
    Write("handler.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + Path("opened.txt") + "\"\n");
    ::chmod(script.c_str(), 0755);
    return script;
  }
  std::vector<std::string> Opened(std::size_t expected) {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i) {
      lines.clear();
      std::istringstream in(Read("opened.txt"));
      for (std::string l; std::getline(in, l);) lines.push_back(l);
      if (lines.size() >= expected) break;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Frames(2);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // Drawing offscreen, so that the screen can be captured.
  void Draw() {
    engine::render::RenderOptions o;
    o.width = 320;
    o.height = 180;
    auto& r = engine::render::InstallRenderer(rt(), engine::render::RenderMode::Offscreen, o);
    ASSERT_EQ(r.mode(), engine::render::RenderMode::Offscreen) << "offscreen GL must work on this machine";
  }
  int Count(const std::string& prefix) const {
    const auto& calls = bridge_->calls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(SharingTest, EveryLinkOpensItsAddressFromTheSettings) {
  Start(Handler());
  Add<services::URL>("Site")->openurl();
  Add<services::URLAmazon>("Shop")->openurl();
  Add<services::URLGoogle>("Other game")->openurl();
  auto* rate = Add<ShareAndRate>("Rate");
  rate->RateGoogle();
  rate->RateAmazone();
  Add<Email>("Feedback")->SendEmail();
  std::vector<std::string> expected = {
      "https://example.org/privacy", "https://example.org/p",  "https://example.org/o",
      "https://example.org/s",       "https://example.org/p#r", "mailto:help@example.org?subject=question&body=",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Opened(expected.size()), expected);
  EXPECT_EQ(Errors() + rt().log().CountLevel(common::LogLevel::Warning), 0);
}

TEST_F(SharingTest, ShareButtonCapturesTheScreenAndSendsOneShareSheetForTwoPresses) {
  Start({}, true);
  Draw();
  auto* share = Add<ShareScreen>("Share");
  Frames(1);
  share->OnShareButtonClick();
  share->OnShareButtonClick();
  rt().NotifyFocus(false);  // the share sheet comes up over the game
  EXPECT_TRUE(share->isProcessing());
  EXPECT_EQ(share->shareMessage(), " Wow what a cool game! Download faster. =) https://example.org/s");
  // A paused game shares all the same: the waits are end of frame and real time.
  rt().time().SetTimeScale(0.0f);
  Seconds(1.0);
  const std::string path = Path("data/Screen.png");
  ASSERT_TRUE(fs::exists(path));
  // The player is told where the picture went.
  EXPECT_EQ(rt().Service<engine::platform::PlatformServices>()->notices().Posted(),
            std::vector<std::string>{"Screenshot saved as " + path});
  const std::vector<std::string> expected = {
      "new android.content.Intent() -> #1:android.content.Intent",
      "android.content.Intent.ACTION_SEND -> \"android.content.Intent.ACTION_SEND\"",
      "#1:android.content.Intent.setAction(\"android.content.Intent.ACTION_SEND\") -> #2:setAction",
      "android.net.Uri.parse(\"file://" + path + "\") -> #3:android.net.Uri.parse",
      "android.content.Intent.EXTRA_STREAM -> \"android.content.Intent.EXTRA_STREAM\"",
      "#1:android.content.Intent.putExtra(\"android.content.Intent.EXTRA_STREAM\", #3:android.net.Uri.parse) -> "
      "#4:putExtra",
      "#1:android.content.Intent.setType(\"image/png\") -> #5:setType",
      "android.content.Intent.EXTRA_SUBJECT -> \"android.content.Intent.EXTRA_SUBJECT\"",
      "#1:android.content.Intent.putExtra(\"android.content.Intent.EXTRA_SUBJECT\", \"\") -> #6:putExtra",
      "android.content.Intent.EXTRA_TEXT -> \"android.content.Intent.EXTRA_TEXT\"",
      "#1:android.content.Intent.putExtra(\"android.content.Intent.EXTRA_TEXT\", \" Wow what a cool game! Download "
      "faster. =) https://example.org/s\") -> #7:putExtra",
      "android.content.Intent.createChooser(#1:android.content.Intent, \"Share your game\") -> "
      "#8:android.content.Intent.createChooser",
      "currentActivity -> #9:android.app.Activity",
      "#9:android.app.Activity.startActivity(#8:android.content.Intent.createChooser) -> #10:startActivity",
  };
  EXPECT_EQ(android().calls(), expected);
  // The share sheet has the focus until the player comes back; presses meanwhile are ignored.
  EXPECT_TRUE(share->isProcessing());
  share->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_EQ(Count("new "), 1);
  rt().NotifyFocus(true);
  Frames(2);
  EXPECT_FALSE(share->isProcessing());
  EXPECT_EQ(Errors(), 0);

  // Idle again: the next press shares again.
  share->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_EQ(Count("new "), 2);
}

// Off Android the share keeps the capture and waits only for the focus, which a button made in
// a focused window already has: each press shares, not just the first. One made while the window
// is in the background waits until it comes back.
TEST_F(SharingTest, WithoutAndroidTheShareKeepsTheCaptureAndWaitsForFocus) {
  Start();
  Draw();
  auto* share = Add<ShareScreen>("Share");
  Frames(1);
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    fs::remove(Path("data/Screen.png"));
    share->OnShareButtonClick();
    Seconds(1.0);
    EXPECT_TRUE(fs::exists(Path("data/Screen.png")));
    EXPECT_FALSE(share->isProcessing());
  }
  EXPECT_EQ(Errors(), 0);  // no Android call was tried

  rt().NotifyFocus(false);
  auto* later = Add<ShareScreen>("Share made in the background");
  Frames(1);
  later->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_TRUE(later->isProcessing());
  rt().NotifyFocus(true);
  Frames(2);
  EXPECT_FALSE(later->isProcessing());
}

TEST_F(SharingTest, AFailedAndroidCallEndsTheShareAndKeepsTheButtonBusy) {
  Start({}, true);
  Draw();
  android().FailOn("createChooser");
  auto* share = Add<ShareScreen>("Share");
  Frames(1);
  rt().NotifyFocus(true);
  share->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_EQ(Count("currentActivity"), 0);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(share->isProcessing());
  share->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_EQ(Count("new "), 1);
}

// A capture that cannot be written (here a folder stands where the picture goes) is told as
// such, shares nothing and keeps the button busy, as a failed Android call does.
TEST_F(SharingTest, ACaptureThatCannotBeWrittenIsNotAnnouncedAsSavedAndSharesNothing) {
  Start({}, true);
  Draw();
  fs::create_directories(Path("data/Screen.png"));
  auto* share = Add<ShareScreen>("Share");
  Frames(1);
  share->OnShareButtonClick();
  Seconds(1.0);
  EXPECT_EQ(rt().Service<engine::platform::PlatformServices>()->notices().Posted(),
            std::vector<std::string>{"Could not save the screenshot"});
  EXPECT_EQ(Count("new "), 0);
  EXPECT_GE(Errors(), 1);  // the renderer's line naming the file
  EXPECT_TRUE(share->isProcessing());
}

TEST_F(SharingTest, TextShareSendsPlainTextOncePerPressAndFailsOffAndroid) {
  Start({}, true);
  auto* rate = Add<ShareAndRate>("Rate");
  rate->subject = "Try this";
  rate->body = "https://example.org/s";
  rate->OnAndroidTextSharingClick();
  rate->OnAndroidTextSharingClick();
  EXPECT_EQ(Count("new "), 0);  // each waits for the end of the frame
  Frames(1);
  EXPECT_EQ(Count("new "), 2);
  EXPECT_EQ(Count("android.net.Uri"), 0);
  EXPECT_EQ(Count("#1:android.content.Intent.setType(\"text/plain\")"), 1);
  EXPECT_EQ(Count("android.content.Intent.createChooser(#1:android.content.Intent, \"Share Via\")"), 1);
  EXPECT_EQ(Count("#1:android.content.Intent.putExtra(\"android.content.Intent.EXTRA_SUBJECT\", \"Try this\")"), 1);
  EXPECT_EQ(Count("currentActivity"), 2);
  rate->OniOSTextSharingClick();
  Frames(1);
  EXPECT_EQ(Count("new "), 2);

  // The desktop's bridge: the first call fails with its line and the share ends there.
  Start();
  Add<ShareAndRate>("Rate")->OnAndroidTextSharingClick();
  Frames(1);
  EXPECT_EQ(Errors(), 1);
  EXPECT_TRUE(rt().log().Contains(common::LogLevel::Error,
                                  "Android bridge: new android.content.Intent failed: not running on Android"));
}

}  // namespace
}  // namespace services_test
