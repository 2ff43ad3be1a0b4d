#pragma once
// A stand-in for the Java side that writes down every call, for tests of code that talks to
// Android (sharing, links). Objects it hands out are named "#<n>:<class>"; static fields read
// as "<class>.<field>" unless set; methods return a new object unless a result is set. Calls to
// a member named with FailOn fail with an error line, as a real Java exception would end them.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"

namespace engine::platform {

class RecordingAndroidBridge final : public AndroidBridge {
 public:
  explicit RecordingAndroidBridge(common::Log& log) : log_(&log) {}

  JavaRef Construct(const std::string& className, const JavaArgs& args) override;
  std::optional<JavaValue> GetStatic(const std::string& className, const std::string& field) override;
  std::optional<JavaValue> CallStatic(const std::string& className, const std::string& method,
                                      const JavaArgs& args) override;
  std::optional<JavaValue> Call(const JavaRef& object, const std::string& method, const JavaArgs& args) override;
  JavaRef CurrentActivity() override;

  void SetStatic(const std::string& className, const std::string& field, JavaValue value);
  void SetResult(const std::string& method, JavaValue value);
  void FailOn(const std::string& member) { failing_.insert(member); }

  // One line per call, in order, e.g.
  //   new android.content.Intent() -> #1:android.content.Intent
  //   android.content.Intent.ACTION_SEND -> "android.content.Intent.ACTION_SEND"
  //   #1:android.content.Intent.setAction("android.content.Intent.ACTION_SEND") -> #2:...
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  JavaRef Make(const std::string& className);
  bool Fails(const std::string& member, const std::string& call);
  static std::string Args(const JavaArgs& args);

  common::Log* log_;
  int next_ = 1;
  std::vector<std::string> calls_;
  std::map<std::string, JavaValue> statics_;
  std::map<std::string, JavaValue> results_;
  std::set<std::string> failing_;
};

}  // namespace engine::platform
