// The JNI bridge inside a real Java VM: values both ways, overloads, failures, and the link
// opener reaching the activity.
#include <variant>

#include "engine/platform/JavaVm.h"
#include "engine/platform/Links.h"

namespace platform_test {
namespace {

using engine::platform::JavaArgs;
using engine::platform::JavaRef;
using engine::platform::JavaValue;

TEST_F(JavaVmTest, ValuesCrossTheBridgeBothWays) {
  auto& b = *bridge_;
  EXPECT_EQ(b.CallStatic("java.lang.Integer", "parseInt", {std::string("-42")}), JavaValue{int32_t(-42)});
  // 1 << 40 has only zeros in its low 32 bits. A bridge that cut longs down to int would compare 5
  // with 0 and answer 5.
  EXPECT_EQ(b.CallStatic("java.lang.Long", "max", {int64_t(5), int64_t(1) << 40}), JavaValue{int64_t(1) << 40});
  EXPECT_EQ(b.CallStatic("java.lang.Boolean", "parseBoolean", {std::string("TRUE")}), JavaValue{true});
  // Math.abs has int, long, float and double versions; the float argument must select the float
  // one for the result to come back as a float.
  EXPECT_EQ(b.CallStatic("java.lang.Math", "abs", {-2.5f}), JavaValue{2.5f});
  EXPECT_EQ(b.CallStatic("java.lang.Math", "sqrt", {4.0}), JavaValue{2.0});
  EXPECT_EQ(b.GetStatic("java.lang.Integer", "MAX_VALUE"), JavaValue{int32_t(2147483647)});
  // The umlaut and the sharp s take two bytes each in UTF-8 and the check mark three, so mixing up
  // bytes and characters would damage the text.
  EXPECT_EQ(b.CallStatic("java.lang.String", "valueOf", {std::string("Grüße ✓")}), JavaValue{std::string("Grüße ✓")});

  // Objects stay alive while the game holds them and pass back in; the overload that fits the
  // argument is chosen (append has a dozen).
  JavaRef text = b.Construct("java.lang.StringBuilder", {std::string("a")});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->className(), "java.lang.StringBuilder");
  // Starting from "a", the four calls add 7, true, 9 and z, giving a7true9z. A wrong overload
  // would show: an int taken as a char would add the character with code 7 instead of the digit.
  for (const JavaValue& v : JavaArgs{int32_t(7), true, int64_t(9), std::string("z")}) ASSERT_TRUE(b.Call(text, "append", {v}));
  EXPECT_EQ(b.Call(text, "toString", {}), JavaValue{std::string("a7true9z")});
  JavaRef list = b.Construct("java.util.ArrayList", {});
  EXPECT_EQ(b.Call(list, "add", {text}), JavaValue{true});
  EXPECT_EQ(b.Call(list, "add", {JavaValue{}}), JavaValue{true});  // null
  EXPECT_EQ(b.Call(list, "size", {}), JavaValue{int32_t(2)});
  // Void gives an engaged result holding the same empty value that stands for null. A failed call
  // gives no result at all, so callers can tell the two apart.
  EXPECT_EQ(b.Call(list, "clear", {}), JavaValue{});  // void
  EXPECT_EQ(Errors(), 0);
}

TEST_F(JavaVmTest, EachFailedCallIsOneErrorNamingItAndTheBridgeCarriesOn) {
  auto& b = *bridge_;
  // Made once and kept through all the cases: a call on it after each failure shows that the
  // bridge still works.
  JavaRef list = b.Construct("java.util.ArrayList", {});
  ASSERT_TRUE(list);
  struct Case {
    const char* name;
    std::function<bool()> call;  // true when the call returned something
    const char* error;
  };
  // Arguments that fit no overload count as a missing method, so parseInt with a boolean reports
  // NoSuchMethodException although the name exists.
  const Case cases[] = {
      {"missing class", [&] { return b.Construct("android.content.NoSuchThing", {}) != nullptr; },
       "Android bridge: new android.content.NoSuchThing failed: java.lang.ClassNotFoundException"},
      {"missing method", [&] { return b.Call(list, "fly", {}).has_value(); },
       "Android bridge: java.util.ArrayList.fly() failed: java.lang.NoSuchMethodException"},
      {"wrong arguments", [&] { return b.CallStatic("java.lang.Integer", "parseInt", {true}).has_value(); },
       "Android bridge: java.lang.Integer.parseInt() failed: java.lang.NoSuchMethodException"},
      {"missing field", [&] { return b.GetStatic("android.content.Intent", "ACTION_FLY").has_value(); },
       "Android bridge: android.content.Intent.ACTION_FLY failed: java.lang.NoSuchFieldException"},
      {"exception thrown", [&] { return b.CallStatic("java.lang.Integer", "parseInt", {std::string("x")}).has_value(); },
       "Android bridge: java.lang.Integer.parseInt() failed: java.lang.NumberFormatException"},
      {"null object", [&] { return b.Call(nullptr, "size", {}).has_value(); },
       "Android bridge: null.size() failed: the object is null"},
      {"no activity", [&] { return b.CurrentActivity() != nullptr; },
       "Android bridge: com.sandboxstudio.physicssandbox.GameActivity.currentActivity is not set"},
  };
  // The last case needs currentActivity to be unset; the others do not depend on an activity.
  StopActivity();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(Errors(), 1);
    ASSERT_FALSE(log_.Entries().empty());
    EXPECT_EQ(log_.Entries().back().text.rfind(c.error, 0), 0u) << log_.Entries().back().text;
    // JNI allows hardly any calls while a Java exception is pending, so this works only if the
    // bridge cleared the exception of the failed call.
    EXPECT_EQ(b.Call(list, "size", {}), JavaValue{int32_t(0)});  // the next call works
  }
  // The intent constant must be a string: anything else is a logged failure.
  log_.Clear();
  // Reading the field itself succeeds, as MAX_VALUE is an int; the refusal comes from the check on
  // its type.
  EXPECT_FALSE(b.GetStaticString("java.lang.Integer", "MAX_VALUE", log_));
  EXPECT_TRUE(log_.Contains(common::LogLevel::Error, "Android bridge: java.lang.Integer.MAX_VALUE is not a string"));
}

TEST_F(JavaVmTest, LinksOpenThroughAViewIntentFromTheActivity) {
  StartActivity(".");
  // Starting the activity may have left lines in the record; they are dropped so that the
  // expectation below holds just what Open caused.
  Recorded();
  engine::platform::AndroidLinkOpener links(*bridge_, log_);
  EXPECT_TRUE(links.Open("https://example.org/store?id=1"));
  EXPECT_EQ(Recorded(),
            "Uri.parse https://example.org/store?id=1\n"
            "startActivity {action=android.intent.action.VIEW data=https://example.org/store?id=1}");
  EXPECT_EQ(Errors(), 0);
  StopActivity();
}

}  // namespace
}  // namespace platform_test
