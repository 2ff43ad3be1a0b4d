// The share sheets as a phone receives them: the share button and the text share through the
// JNI bridge into a real Java VM, the game's activity and the stand-in Android classes.
#include <filesystem>

#include "engine/platform/JavaVm.h"
#include "engine/render/Renderer.h"
#include "services/ServicesFixture.h"
#include "services/Sharing.h"

namespace services_test {
namespace {

class ShareJvmTest : public ServicesTest {
 protected:
  void SetUp() override {
    std::string why;
    vm_ = platform_test::TestJavaVm(&why);
    if (!vm_) GTEST_SKIP() << why;
  }
  // A start of the game whose bridge reaches the VM, with the activity on the data folder
  // (SDL's data folder on Android is the app's files folder).
  engine::platform::AndroidBridge& StartOnPhone() {
    nextBridge_ = engine::platform::JniAndroidBridge::Create(vm_, nullptr, bridgeLog_);
    EXPECT_TRUE(nextBridge_);
    Start();
    auto& b = platform().android();
    EXPECT_TRUE(b.CallStatic("sandboxtest.Phone", "start",
                             {std::string("com.sandboxstudio.physicssandbox"), Path("data")}));
    Recorded();
    return b;
  }
  std::string Recorded() {
    auto v = platform().android().CallStatic("sandboxtest.Recorder", "take", {});
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : "<no record>";
  }
  void Draw() {
    engine::render::RenderOptions o;
    o.width = 320;
    o.height = 180;
    auto& r = engine::render::InstallRenderer(rt(), engine::render::RenderMode::Offscreen, o);
    ASSERT_EQ(r.mode(), engine::render::RenderMode::Offscreen) << "offscreen GL must work on this machine";
  }

  // Errors of the bridge itself: the runtime's log is made by Start, after the bridge.
  int BridgeErrors() const { return bridgeLog_.CountLevel(common::LogLevel::Error); }

  JavaVM* vm_ = nullptr;
  common::Log bridgeLog_ = test_support::QuietLog();
};

// The picture leaves the game as a content address of the file provider, with read permission
// granted, inside a chooser with the game's title.
TEST_F(ShareJvmTest, TheScreenshotIsSharedAsAContentAddressInTheChooser) {
  StartOnPhone();
  Draw();
  auto* share = Add<services::ShareScreen>("Share");
  Frames(1);
  share->OnShareButtonClick();
  Seconds(1.0);
  ASSERT_TRUE(fs::exists(Path("data/Screen.png")));
  EXPECT_EQ(Recorded(),
            "Uri.parse file://" + Path("data/Screen.png") +
                "\n"
                "Uri.parse content://com.sandboxstudio.physicssandbox.files/screens/Screen.png\n"
                "startActivity {action=android.intent.action.CHOOSER flags=1 android.intent.extra.INTENT="
                "{action=android.intent.action.SEND type=image/png flags=1 "
                "android.intent.extra.STREAM=content://com.sandboxstudio.physicssandbox.files/screens/Screen.png "
                "android.intent.extra.SUBJECT=\"\" "
                "android.intent.extra.TEXT=\" Wow what a cool game! Download faster. =) https://example.org/s\"} "
                "android.intent.extra.TITLE=\"Share your game\"}");
  EXPECT_EQ(Errors() + BridgeErrors(), 0);
  rt().NotifyFocus(true);
  Frames(2);
  EXPECT_FALSE(share->isProcessing());
}

TEST_F(ShareJvmTest, TheTextShareIsPlainTextInAChooserTitledShareVia) {
  StartOnPhone();
  auto* rate = Add<services::ShareAndRate>("Rate");
  rate->subject = "Try this";
  rate->body = "https://example.org/s";
  rate->OnAndroidTextSharingClick();
  Frames(1);
  EXPECT_EQ(Recorded(),
            "startActivity {action=android.intent.action.CHOOSER android.intent.extra.INTENT="
            "{action=android.intent.action.SEND type=text/plain android.intent.extra.SUBJECT=\"Try this\" "
            "android.intent.extra.TEXT=\"https://example.org/s\"} android.intent.extra.TITLE=\"Share Via\"}");
  EXPECT_EQ(Errors() + BridgeErrors(), 0);
}

// A file outside the served folder is refused by the provider: one error naming the call, no
// share sheet, and the game goes on.
TEST_F(ShareJvmTest, AFileTheProviderDoesNotServeEndsTheShareWithOneError) {
  StartOnPhone();
  auto& b = platform().android();
  ASSERT_TRUE(b.CallStatic("sandboxtest.Phone", "start", {std::string("com.sandboxstudio.physicssandbox"),
                                                          Path("elsewhere")}));
  Recorded();
  EXPECT_FALSE(services::SendThroughShareSheet(b, rt().log(), "image/png", "", "look",
                                               "file://" + Path("data/Screen.png"), "Share your game"));
  EXPECT_EQ(BridgeErrors(), 1);
  EXPECT_TRUE(bridgeLog_.Entries().back().text.rfind(
                  "Android bridge: com.sandboxstudio.physicssandbox.GameActivity.startActivity() failed: "
                  "java.lang.IllegalArgumentException", 0) == 0);
  EXPECT_EQ(Recorded().find("startActivity"), std::string::npos);
  Frames(1);
}

}  // namespace
}  // namespace services_test
