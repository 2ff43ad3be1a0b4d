/*
 * Answers bridge calls from tables filled beforehand and appends one line with the outcome to
 * calls_. Each operation renders its own text first, then asks Fails, and only then looks up or
 * makes a result, so a failed call uses up no object number. SetStatic, SetResult and FailOn
 * affect only calls made after them.
 */
#include "engine/platform/RecordingAndroidBridge.h"

#include "common/Log.h"

namespace engine::platform {
namespace {

class RecordedObject final : public JavaObject {
 public:
  explicit RecordedObject(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace

// The number is part of the name, so two objects of one class stay apart in the record: "#1:A",
// then "#2:A".
JavaRef RecordingAndroidBridge::Make(const std::string& className) {
  return std::make_shared<RecordedObject>("#" + std::to_string(next_++) + ":" + className);
}

std::string RecordingAndroidBridge::Args(const JavaArgs& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + DescribeJavaValue(args[i]);
  return out + ")";
}

// Matches on the bare member name, so failing "send" fails it on every class; a constructor goes
// by its class name. Records and logs the failure itself, which leaves callers only an empty
// result to return.
bool RecordingAndroidBridge::Fails(const std::string& member, const std::string& call) {
  if (!failing_.count(member)) return false;
  calls_.push_back(call + " -> failed");
  log_->Error("Android bridge: " + call + " failed");
  return true;
}

JavaRef RecordingAndroidBridge::Construct(const std::string& className, const JavaArgs& args) {
  std::string call = "new " + className + Args(args);
  if (Fails(className, call)) return nullptr;
  JavaRef obj = Make(className);
  calls_.push_back(call + " -> " + obj->className());
  return obj;
}

std::optional<JavaValue> RecordingAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
  std::string call = className + "." + field;
  if (Fails(field, call)) return std::nullopt;
  auto it = statics_.find(call);
  // An unset field yields its own path as text, so the record shows where a later argument came
  // from.
  JavaValue v = it != statics_.end() ? it->second : JavaValue(call);
  calls_.push_back(call + " -> " + DescribeJavaValue(v));
  return v;
}

std::optional<JavaValue> RecordingAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                                            const JavaArgs& args) {
  std::string call = className + "." + method + Args(args);
  if (Fails(method, call)) return std::nullopt;
  auto it = results_.find(method);
  // Results are keyed by method name alone and are not used up: one set result answers that method
  // on any class or object, each time.
  JavaValue v = it != results_.end() ? it->second : JavaValue(Make(className + "." + method));
  calls_.push_back(call + " -> " + DescribeJavaValue(v));
  return v;
}

std::optional<JavaValue> RecordingAndroidBridge::Call(const JavaRef& object, const std::string& method,
                                                      const JavaArgs& args) {
  std::string call = (object ? object->className() : std::string("null")) + "." + method + Args(args);
  // Tested before Fails, so a null object leaves one failure line even when the method is also set
  // to fail.
  if (!object) {
    calls_.push_back(call + " -> failed");
    log_->Error("Android bridge: " + call + " failed: null object");
    return std::nullopt;
  }
  if (Fails(method, call)) return std::nullopt;
  auto it = results_.find(method);
  JavaValue v = it != results_.end() ? it->second : JavaValue(Make(method));
  calls_.push_back(call + " -> " + DescribeJavaValue(v));
  return v;
}

JavaRef RecordingAndroidBridge::CurrentActivity() {
  if (Fails("currentActivity", "currentActivity")) return nullptr;
  JavaRef a = Make("android.app.Activity");
  calls_.push_back("currentActivity -> " + a->className());
  return a;
}

void RecordingAndroidBridge::SetStatic(const std::string& className, const std::string& field, JavaValue value) {
  statics_[className + "." + field] = std::move(value);
}

void RecordingAndroidBridge::SetResult(const std::string& method, JavaValue value) {
  results_[method] = std::move(value);
}

}  // namespace engine::platform
