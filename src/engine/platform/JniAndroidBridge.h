#pragma once
// The Android bridge over JNI. Every call goes through the game's Java helper
// (com.sandboxstudio.physicssandbox.JavaBridge), which resolves classes, fields and overloads
// by name with boxed arguments. A Java exception, a missing class or a missing member ends the
// call with one error line naming it, and the call returns nothing.
//
// Built on Android (where PlatformServices picks it) and, on the desktop, wherever a JDK's
// jni.h is found, so that it is tested inside a real JVM.
#include <jni.h>

#include <memory>
#include <string>

#include "engine/platform/AndroidBridge.h"

namespace engine::platform {

class JniAndroidBridge final : public AndroidBridge {
 public:
  // The class whose static field "currentActivity" holds the game's activity.
  static constexpr const char* kActivityClass = "com.sandboxstudio.physicssandbox.GameActivity";
  static constexpr const char* kHelperClass = "com.sandboxstudio.physicssandbox.JavaBridge";

  // `classLoader`: the loader to find the helper with (the activity's own on Android, where a
  // native thread's FindClass sees only the system's classes); null: FindClass. Null when the
  // helper cannot be found (logged).
  static std::unique_ptr<JniAndroidBridge> Create(JavaVM* vm, jobject classLoader, common::Log& log,
                                                  std::string activityClass = kActivityClass);
  ~JniAndroidBridge() override;

  JavaRef Construct(const std::string& className, const JavaArgs& args) override;
  std::optional<JavaValue> GetStatic(const std::string& className, const std::string& field) override;
  std::optional<JavaValue> CallStatic(const std::string& className, const std::string& method,
                                      const JavaArgs& args) override;
  std::optional<JavaValue> Call(const JavaRef& object, const std::string& method, const JavaArgs& args) override;
  JavaRef CurrentActivity() override;

  // Binds native functions to the `native` methods of a class of the game's, found through the
  // helper's loader. False, with one error naming the class, when the class or a method is
  // missing.
  bool RegisterNatives(const std::string& className, const JNINativeMethod* methods, int count);

 private:
  struct Ids;
  JniAndroidBridge(JavaVM* vm, common::Log& log, std::string activityClass, std::unique_ptr<Ids> ids);

  JNIEnv* Env(const std::string& call);
  // Runs one helper call inside its own local frame; the result converted, or nothing after a
  // logged failure.
  template <class Body>
  std::optional<JavaValue> Run(const std::string& call, Body body);
  jobjectArray Box(JNIEnv* env, const JavaArgs& args, const std::string& call);
  std::optional<JavaValue> Unbox(JNIEnv* env, jobject value);
  bool Failed(JNIEnv* env, const std::string& call);

  JavaVM* vm_;
  common::Log* log_;
  std::string activityClass_;
  std::unique_ptr<Ids> ids_;
};

// A Java string as UTF-8 text: "null" for a null reference, empty when the VM cannot give its
// characters.
std::string JavaText(JNIEnv* env, jstring s);

#ifdef __ANDROID__
// The bridge to the activity SDL runs the game in; null (logged) when there is none.
std::unique_ptr<AndroidBridge> MakeDeviceAndroidBridge(common::Log& log);
#endif

}  // namespace engine::platform
