#pragma once
// One real Java VM per test process (a process can hold only one), with the game's Java
// classes and the stand-in Android classes on its class path, and a JNI bridge over it.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/Log.h"
#include "common/TestRuntime.h"
#include "engine/platform/JniAndroidBridge.h"

namespace platform_test {

inline bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

// Null when there is no VM to be had here; the reason is in `why`.
inline JavaVM* TestJavaVm(std::string* why) {
  // The JVM uses SIGSEGV for its own checks; the address sanitizer must leave that signal alone.
  if (UnderAddressSanitizer()) {
    // The test's defaults leave the signal alone; only an explicit setting takes it back.
    const char* o = std::getenv("ASAN_OPTIONS");
    if (o && std::string(o).find("handle_segv=1") != std::string::npos) {
      *why = "the Java VM needs ASAN_OPTIONS=handle_segv=0 under the address sanitizer";
      return nullptr;
    }
  }
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + SANDBOX_JAVA_CLASSES;
    JavaVMOption options[3];
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave SIGINT and SIGTERM to the game
    options[2].optionString = const_cast<char*>("-XX:TieredStopAtLevel=1");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* made = nullptr;
    JNIEnv* env = nullptr;
    return JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args) == JNI_OK ? made : nullptr;
  }();
  if (!vm) *why = "JNI_CreateJavaVM failed";
  return vm;
}

class JavaVmTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    JavaVM* vm = TestJavaVm(&why);
    if (!vm) GTEST_SKIP() << why;
    bridge_ = engine::platform::JniAndroidBridge::Create(vm, nullptr, log_);
    ASSERT_TRUE(bridge_) << (log_.Entries().empty() ? std::string("the bridge was not made") : log_.Entries().back().text);
  }
  // What the stand-in Android classes were asked since the last look, one line each.
  std::string Recorded() {
    auto v = bridge_->CallStatic("sandboxtest.Recorder", "take", {});
    auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : "<no record>";
  }
  // The game's activity in place, on a files folder, as the system would leave it.
  void StartActivity(const std::string& filesDir) {
    ASSERT_TRUE(bridge_->CallStatic("sandboxtest.Phone", "start",
                                    {std::string("com.sandboxstudio.physicssandbox"), filesDir}));
  }
  void StopActivity() { bridge_->CallStatic("sandboxtest.Phone", "stop", {}); }
  int Errors() const { return log_.CountLevel(common::LogLevel::Error); }

  common::Log log_ = test_support::QuietLog();
  std::unique_ptr<engine::platform::JniAndroidBridge> bridge_;
};

}  // namespace platform_test
