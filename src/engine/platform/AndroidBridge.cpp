/*
 * Holds the parts of the Java bridge that run without Java: base class helpers, the desktop bridge
 * and the text form of a value. The helpers are built on the bridge's own virtual calls, so they
 * work over whichever implementation is in use. A failed step gives an empty optional or a null
 * reference, and the helpers stop at the first one. The desktop bridge sends its Java calls
 * through one logging function and fails them, but answers the display density itself.
 */
#include "engine/platform/AndroidBridge.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

#include "common/Log.h"

namespace engine::platform {

// When GetStatic returns nothing, that is passed on without a further line here. A value of
// another type, Java null included, is logged here.
std::optional<std::string> AndroidBridge::GetStaticString(const std::string& className, const std::string& field,
                                                          common::Log& log) {
  auto v = GetStatic(className, field);
  if (!v) return std::nullopt;
  if (auto* s = std::get_if<std::string>(&*v)) return *s;
  log.Error("Android bridge: " + className + "." + field + " is not a string");
  return std::nullopt;
}

std::optional<float> AndroidBridge::DisplayDpi() {
  JavaRef activity = CurrentActivity();
  if (!activity) return std::nullopt;
  auto resources = Call(activity, "getResources", {});
  // Points into the optional above, which must stay alive while the pointer is used. A result can
  // fail in three ways: no value, a value that is not an object, or a null object.
  JavaRef* res = resources ? std::get_if<JavaRef>(&*resources) : nullptr;
  if (!res || !*res) return std::nullopt;
  auto metrics = Call(*res, "getDisplayMetrics", {});
  JavaRef* m = metrics ? std::get_if<JavaRef>(&*metrics) : nullptr;
  if (!m || !*m) return std::nullopt;
  // One density-independent pixel (TypedValue.COMPLEX_UNIT_DIP = 1) in pixels: the density.
  auto density = CallStatic("android.util.TypedValue", "applyDimension", {int32_t{1}, 1.0f, *m});
  const float* d = density ? std::get_if<float>(&*density) : nullptr;
  if (!d) return std::nullopt;
  // A density of 2.75 gives 440 pixels per inch.
  return *d * 160.0f;
}

// The environment variable comes first. When it is set but unusable the answer is nothing; SDL is
// not asked instead.
std::optional<float> DesktopAndroidBridge::DisplayDpi() {
  if (const char* given = std::getenv("SANDBOX_DISPLAY_DPI"); given && *given) {
    char* end = nullptr;
    const float dpi = std::strtof(given, &end);
    // The whole text must be a number: "326" is taken, "326dpi" stops at the "d" and is refused.
    // strtof also accepts "inf" and "nan", hence the finite check.
    if (end && *end == '\0' && std::isfinite(dpi) && dpi > 0.0f) return dpi;
    log_->Warning(std::string("SANDBOX_DISPLAY_DPI is \"") + given + "\", not a number of pixels per inch; ignored");
    return std::nullopt;
  }
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetNumTouchDevices() <= 0) return std::nullopt;
  float ddpi = 0.0f;
  // Written as a negated comparison so that a NaN is refused along with zero and negative values.
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0.0f)) return std::nullopt;
  return ddpi;
}

void DesktopAndroidBridge::Refuse(const std::string& call) const {
  log_->Error("Android bridge: " + call + " failed: not running on Android");
}

JavaRef DesktopAndroidBridge::Construct(const std::string& className, const JavaArgs&) {
  Refuse("new " + className);
  return nullptr;
}

std::optional<JavaValue> DesktopAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
  Refuse(className + "." + field);
  return std::nullopt;
}

std::optional<JavaValue> DesktopAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                                          const JavaArgs&) {
  Refuse(className + "." + method + "()");
  return std::nullopt;
}

std::optional<JavaValue> DesktopAndroidBridge::Call(const JavaRef& object, const std::string& method, const JavaArgs&) {
  // A null object is named "null" in the log line, since asking it for its class would dereference
  // a null pointer.
  Refuse((object ? object->className() : std::string("null")) + "." + method + "()");
  return std::nullopt;
}

JavaRef DesktopAndroidBridge::CurrentActivity() {
  Refuse("the current activity");
  return nullptr;
}

// Suffixes keep the number types apart: 5 as int32_t is "5", as int64_t "5L", and 1.5f is
// "1.500000f". A null reference reads the same as void.
std::string DescribeJavaValue(const JavaValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    std::string operator()(int64_t i) const { return std::to_string(i) + "L"; }
    std::string operator()(float f) const { return std::to_string(f) + "f"; }
    std::string operator()(double d) const { return std::to_string(d); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(const JavaRef& r) const { return r ? r->className() : "null"; }
  };
  return std::visit(Visitor {}, value);
}

}  // namespace engine::platform
