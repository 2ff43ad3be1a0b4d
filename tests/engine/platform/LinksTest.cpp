/*
 * Follows a link from the address check to whatever opens it, on the desktop and on Android. The
 * desktop tests write a small shell script into a temporary folder, name it as the linkHandler of
 * a whole game run and read back the file it leaves. That script runs beside the game, so its exit
 * status is noticed only in a later tick, and a test has to wait for the record before it looks at
 * warnings. Refusals and handlers that cannot start show at once, as a false result from OpenURL.
 * The Android steps run against a bridge that records its calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/GameRun.h"
#include "engine/platform/Links.h"
#include "engine/platform/RecordingAndroidBridge.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using test_support::Slurp;
using test_support::Spit;
using test_support::TempFolder;

TEST(Links, OnlyWebAndMailAddressesPass) {
  struct Case {
    const char* address;
    bool opened;
  };
  // Capitals pass in the scheme and in the mail field names, so both are matched without regard to
  // case. A leading blank or dash is refused, not trimmed. %61 is the percent-encoded letter a, so
  // %61ttach would read as attach to a mail program that decodes it.
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/shop/item?id=5#reviews", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:support@example.com?subject=question&body=", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"", false},
      {"content://media/external/images/1", false},
      {"data:text/html,<script>x</script>", false},
      {"https:/example.com", false},
      {"http://", false},
      {"mailto:", false},
      {"//example.com", false},
      {"example.com", false},
      {" https://example.com", false},
      {"https://example.com\n-rf", false},
      {"-https://example.com", false},
      // A mail link fills in a subject and a body and nothing else.
      {"mailto:support@example.com?subject=a%20b", true},
      {"mailto:support@example.com?Body=x&SUBJECT=y", true},
      {"mailto:support@example.com?subject=q&attach=/sdcard/Profile.bin", false},
      {"mailto:support@example.com?%61ttach=x", false},
      {"mailto:support@example.com?bcc=someone@example.org", false},
      {"mailto:?subject=q", false},
  };
  // RefuseAddress returns the reason for a refusal and nothing for an address that passes, hence
  // the negation.
  for (const Case& c : cases) EXPECT_EQ(!RefuseAddress(c.address).has_value(), c.opened) << c.address;
}

// A stand-in for the desktop's handler that writes down how many arguments it got and each one.
class RecordingHandler {
 public:
  explicit RecordingHandler(const TempFolder& dir, int exitStatus = 0)
      : script_(dir / "handler.sh"), out_(dir / "handler.out") {
    // The script prints the argument count and then each argument on its own line. It writes to a
    // .part file and renames it, so out_ exists only once it is complete and ran() cannot see half
    // a record. The game starts the script directly, which is why it needs the execute bit set
    // below.
    Spit(script_, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + out_ + ".part\"\nmv \"" + out_ + ".part\" \"" +
                      out_ + "\"\nexit " + std::to_string(exitStatus) + "\n");
    ::chmod(script_.c_str(), 0755);
  }
  const std::string& program() const { return script_; }
  // Ticks the game until the handler has written its record, then a little longer so that the
  // finished handler is reaped and its exit status looked at.
  std::string WaitForRecord(platform_test::GameRun& run) const {
    // Gives up after 500 rounds of 10 ms, about five seconds, so a handler that never starts
    // cannot hang the test.
    for (int i = 0; i < 500 && !ran(); ++i) {
      run.rt->Tick(0.01f);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 5; ++i) {
      // Here the sleep comes before the tick, giving the script time to exit before the game looks
      // for its status.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      run.rt->Tick(0.01f);
    }
    // The fallback text matches no expected record, so a comparison fails with a message that
    // explains itself.
    return ran() ? Slurp(out_) : "(the handler never ran)";
  }
  bool ran() const { return std::filesystem::exists(out_); }

 private:
  std::string script_, out_;
};

// The tests declare dir and handler before the run, so the run is destroyed first and the script
// is still there for as long as the game may use it.
platform_test::GameRun RunWithHandler(const TempFolder& dir, const RecordingHandler& handler) {
  return platform_test::GameRun(dir.path(), [&](PlatformOptions& o) { o.linkHandler = handler.program(); });
}

TEST(Links, DesktopHandlerGetsTheAddressAsOneArgumentWithoutAShell) {
  TempFolder dir;
  RecordingHandler handler(dir);
  auto run = RunWithHandler(dir, handler);
  // A shell would split this at the ampersand, semicolon and pipe and run what stands in $() and
  // backticks. ${IFS} would expand to white space, so touch gets its argument although the address
  // contains no blank.
  const std::string address = "https://example.com/a?b=1&c=$(touch${IFS}pwned);`touch${IFS}pwned`|x";
  ASSERT_TRUE(run.platform->OpenURL(address));
  EXPECT_EQ(handler.WaitForRecord(run), "1\n" + address + "\n");
  // A file made by touch would land in the working directory of whichever process ran it, so both
  // likely places are checked.
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_EQ(run.errors() + run.warnings(), 0);
  EXPECT_TRUE(run.platform->notices().Posted().empty());
}

TEST(Links, RefusedAddressesNeverReachTheHandler) {
  TempFolder dir;
  RecordingHandler handler(dir);
  auto run = RunWithHandler(dir, handler);
  EXPECT_FALSE(run.platform->OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(run.platform->OpenURL(""));
  for (int i = 0; i < 5; ++i) run.rt->Tick(0.01f);
  EXPECT_FALSE(handler.ran());
  ASSERT_EQ(run.warnings(), 2);
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Warning,
                                     "Refused to open \"file:///etc/passwd\": the scheme \"file\" is not one of "
                                     "http, https, mailto"));
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Warning, "Refused to open \"\": the address is empty"));
  // The player hears of each tap that did nothing.
  EXPECT_EQ(run.platform->notices().Posted(), std::vector<std::string>(2, "Could not open the link"));
}

TEST(Links, AHandlerThatFailsOrIsMissingIsReported) {
  TempFolder dir;
  // This script still writes its record before it exits with 3, so waiting for the record works
  // here too.
  RecordingHandler failing(dir, 3);
  {
    auto run = RunWithHandler(dir, failing);
    // True means only that the handler was started; its exit status is not known yet.
    ASSERT_TRUE(run.platform->OpenURL("https://example.com"));
    // The record itself does not matter here. The call is needed for its ticks, in which the game
    // collects the exit status and logs the warning.
    failing.WaitForRecord(run);
    EXPECT_EQ(run.warnings(), 1);
    EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Warning,
                                       failing.program() + " could not open \"https://example.com\" (exit status 3)"));
    // The tap seemed to work when it was made; the player learns otherwise once the handler ends.
    EXPECT_EQ(run.platform->notices().Posted(), std::vector<std::string>{"Could not open the link"});
  }
  // A handler that cannot be started is reported at once, with the reason, by the game itself
  // (also where the exec happens in a child the emulator runs as a plain fork).
  Spit(dir / "not-executable", "#!/bin/sh\nexit 0\n");
  ::chmod((dir / "not-executable").c_str(), 0644);
  // A name without a slash is searched for on PATH, the others are used as paths. Mode 0644 has no
  // execute bit, so the system refuses to run that file even though it exists.
  const struct {
    std::string handler, reason;
  } unstartable[] = {
      {dir / "no-such-handler", "No such file or directory"},
      {"sandbox-no-such-link-handler", "No such file or directory"},  // looked for on PATH
      {dir / "not-executable", "Permission denied"},
  };
  for (const auto& c : unstartable) {
    auto run = platform_test::GameRun(dir.path(), [&](PlatformOptions& o) { o.linkHandler = c.handler; });
    // Unlike a bad exit status, a failed start is known before OpenURL returns, so it gives false
    // and is logged as an error, not a warning.
    EXPECT_FALSE(run.platform->OpenURL("https://example.com")) << c.handler;
    EXPECT_EQ(run.errors(), 1) << c.handler;
    EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Error, "Could not open \"https://example.com\": " +
                                                                    c.handler + ": " + c.reason))
        << c.handler;
    EXPECT_EQ(run.platform->notices().Posted(), std::vector<std::string>{"Could not open the link"}) << c.handler;
  }
}

TEST(Links, AndroidOpensAViewIntentFromTheCurrentActivity) {
  common::Log log = test_support::QuietLog();
  RecordingAndroidBridge bridge(log);
  bridge.SetStatic("android.content.Intent", "ACTION_VIEW", std::string("android.intent.action.VIEW"));
  AndroidLinkOpener opener(bridge, log);
  ASSERT_TRUE(opener.Open("https://example.com/p"));
  // The bridge numbers the objects it hands out in order. #1 inside the Intent line therefore
  // shows that the parsed Uri was passed on, and #2 in startActivity that this very Intent was
  // started.
  const std::vector<std::string> expected = {
      "android.content.Intent.ACTION_VIEW -> \"android.intent.action.VIEW\"",
      "android.net.Uri.parse(\"https://example.com/p\") -> #1:android.net.Uri.parse",
      "new android.content.Intent(\"android.intent.action.VIEW\", #1:android.net.Uri.parse) -> "
      "#2:android.content.Intent",
      "currentActivity -> #3:android.app.Activity",
      "#3:android.app.Activity.startActivity(#2:android.content.Intent) -> #4:startActivity",
  };
  EXPECT_EQ(bridge.calls(), expected);

  // A failing step ends the attempt there, as an uncaught Java exception would.
  RecordingAndroidBridge failing(log);
  failing.FailOn("parse");
  AndroidLinkOpener broken(failing, log);
  EXPECT_FALSE(broken.Open("https://example.com/p"));
  // The two calls are the read of ACTION_VIEW and the parse that failed; no Intent is built and no
  // activity is asked for.
  EXPECT_EQ(failing.calls().size(), 2u);
}

TEST(AndroidBridge, OffAndroidEveryCallFailsWithAnErrorLine) {
  TempFolder dir;
  platform_test::GameRun run(dir.path());
  AndroidBridge& bridge = run.platform->android();
  // Failure comes back as a null object or an empty result, never as an exception the caller must
  // catch. The five calls here account for the five errors counted below.
  EXPECT_EQ(bridge.Construct("android.content.Intent", {}), nullptr);
  EXPECT_EQ(bridge.GetStatic("android.content.Intent", "ACTION_SEND"), std::nullopt);
  EXPECT_EQ(bridge.CallStatic("android.net.Uri", "parse", {std::string("file://x")}), std::nullopt);
  EXPECT_EQ(bridge.Call(nullptr, "startActivity", {}), std::nullopt);
  EXPECT_EQ(bridge.CurrentActivity(), nullptr);
  EXPECT_EQ(run.errors(), 5);
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Error,
                                     "Android bridge: new android.content.Intent failed: not running on Android"));
}

}  // namespace
}  // namespace engine::platform
