#pragma once
// The bridge to Android's Java side: make an object by class name, read a static field, call an
// instance or static method by name with object arguments, and reach the current activity.
// Off Android every call fails with an error line (DesktopAndroidBridge); tests use the
// recording bridge. A failed call returns nothing, and the caller ends what it was doing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace common { class Log; }

namespace engine::platform {

// A Java object the bridge holds on to for us (an intent, a URI, the activity).
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual std::string className() const = 0;
};
using JavaRef = std::shared_ptr<JavaObject>;

// A value passed to Java or returned from it. monostate is Java's void (or null).
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;

  // new className(args...). Null on failure.
  virtual JavaRef Construct(const std::string& className, const JavaArgs& args) = 0;
  // className.field
  virtual std::optional<JavaValue> GetStatic(const std::string& className, const std::string& field) = 0;
  // className.method(args...)
  virtual std::optional<JavaValue> CallStatic(const std::string& className, const std::string& method,
                                              const JavaArgs& args) = 0;
  // object.method(args...)
  virtual std::optional<JavaValue> Call(const JavaRef& object, const std::string& method, const JavaArgs& args) = 0;
  // The activity the game runs in. Null on failure.
  virtual JavaRef CurrentActivity() = 0;
  // Whether there is a Java side to talk to. Code whose Android step is skipped where there is
  // none (as in an editor) asks this; code that simply tries lets the calls fail and log.
  virtual bool available() const { return true; }
  // The display's pixels per inch, for sizing controls to fingers; nothing when unknown. On
  // Android: the display metrics' density (1 for 160 dpi) times 160, read through
  // TypedValue.applyDimension, since the bridge reads no instance fields.
  virtual std::optional<float> DisplayDpi();

  // A static field that must hold a string (the intent constants). Logs when it does not.
  std::optional<std::string> GetStaticString(const std::string& className, const std::string& field,
                                             common::Log& log);
};

// Off Android: there is no Java side, so each call logs an error naming itself and fails.
class DesktopAndroidBridge final : public AndroidBridge {
 public:
  explicit DesktopAndroidBridge(common::Log& log) : log_(&log) {}
  JavaRef Construct(const std::string& className, const JavaArgs& args) override;
  std::optional<JavaValue> GetStatic(const std::string& className, const std::string& field) override;
  std::optional<JavaValue> CallStatic(const std::string& className, const std::string& method,
                                      const JavaArgs& args) override;
  std::optional<JavaValue> Call(const JavaRef& object, const std::string& method, const JavaArgs& args) override;
  JavaRef CurrentActivity() override;
  bool available() const override { return false; }
  // SDL's density of the first display, where the desktop has a touch screen (a finger needs
  // controls of a physical size; a mouse pointer hits any size, so a desktop driven by a mouse
  // keeps a UI that fills its window). The environment variable SANDBOX_DISPLAY_DPI, when set,
  // stands in for it, to preview a phone's layout on the desktop.
  std::optional<float> DisplayDpi() override;

 private:
  void Refuse(const std::string& call) const;
  common::Log* log_;
};

// Readable form of a value, as the recording bridge writes it ("text" in quotes, objects as
// #id:class).
std::string DescribeJavaValue(const JavaValue& value);

}  // namespace engine::platform
