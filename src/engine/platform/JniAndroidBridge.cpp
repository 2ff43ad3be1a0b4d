/*
 * Lets C++ construct Java objects, read static fields and call methods by name, by way of static
 * methods on one Java helper class. Create looks up the helper, the wrapper classes and their
 * method ids once, and gives a bridge only if all were found. A call then gets the thread's
 * environment, opens a local frame, boxes its arguments into an Object array, calls the helper,
 * turns a Java exception into a log line, and unboxes the answer before the frame closes. Java
 * objects that come back are held by global references, which do not depend on the bridge's
 * lifetime.
 */
#include "engine/platform/JniAndroidBridge.h"

#include "common/Log.h"

#ifdef __ANDROID__
#include <SDL.h>
#endif

namespace engine::platform {

namespace {

// A Java object held by a global reference for as long as the game keeps the JavaRef.
class JniObject final : public JavaObject {
 public:
  // Takes over the global reference, which the destructor deletes; the caller must not delete it
  // as well.
  JniObject(JavaVM* vm, jobject global, std::string className)
      : vm_(vm), global_(global), className_(std::move(className)) {}
  // A JNIEnv belongs to one thread, so the destructor asks for the one of the thread it runs on. A
  // global reference may be deleted from any attached thread.
  ~JniObject() override {
    JNIEnv* env = nullptr;
    // A reference dropped after the thread left the VM is reclaimed with the VM.
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) env->DeleteGlobalRef(global_);
  }
  std::string className() const override { return className_; }
  jobject get() const { return global_; }

 private:
  JavaVM* vm_;
  jobject global_;
  // Kept as text, so naming the object in an error message needs no call into Java.
  std::string className_;
};


}  // namespace

// Classes and method ids looked up once by Create. A method id stays valid while its class is
// loaded, and the global class references see to that.
struct JniAndroidBridge::Ids {
  jclass helper = nullptr;  // global
  jmethodID construct = nullptr, getStatic = nullptr, callStatic = nullptr, call = nullptr, className = nullptr;
  // The first is the element type of the argument array; the others are the types Unbox tests for
  // and Box makes, and the base of Java exceptions.
  jclass object = nullptr, boolean = nullptr, integer = nullptr, longer = nullptr, floating = nullptr,
         doubler = nullptr, string = nullptr, throwable = nullptr;  // globals
  // The static valueOf methods, which Box uses to wrap a plain value.
  jmethodID booleanOf = nullptr, integerOf = nullptr, longOf = nullptr, floatOf = nullptr, doubleOf = nullptr;
  // The reverse direction for Unbox, plus Throwable's toString, which Failed uses for its message.
  jmethodID booleanValue = nullptr, intValue = nullptr, longValue = nullptr, floatValue = nullptr,
            doubleValue = nullptr, throwableText = nullptr;
};

// Fails as a whole: either each class and method id the calls rely on is present, or the
// references made so far are released and the answer is null. The other methods therefore use the
// ids without checking them.
std::unique_ptr<JniAndroidBridge> JniAndroidBridge::Create(JavaVM* vm, jobject classLoader, common::Log& log,
                                                           std::string activityClass) {
  JNIEnv* env = nullptr;
  // GetEnv only asks and does not attach, so the caller's thread must already belong to the VM.
  if (!vm || vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    log.Error("Android bridge: this thread is not attached to the Java VM");
    return nullptr;
  }
  auto ids = std::make_unique<Ids>();
  bool ok = true;
  // FindClass gives a local reference that is valid for this thread and native call only, so it is
  // exchanged for a global one. A missing class just clears the flag, and the clean-up further
  // down deals with whatever was found.
  auto global = [&](const char* name) -> jclass {
    jclass local = env->FindClass(name);
    if (!local) {
      env->ExceptionClear();
      ok = false;
      return nullptr;
    }
    auto g = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return g;
  };
  ids->object = global("java/lang/Object");
  ids->boolean = global("java/lang/Boolean");
  ids->integer = global("java/lang/Integer");
  ids->longer = global("java/lang/Long");
  ids->floating = global("java/lang/Float");
  ids->doubler = global("java/lang/Double");
  ids->string = global("java/lang/String");
  ids->throwable = global("java/lang/Throwable");

  jclass helper = nullptr;
  if (classLoader) {
    // The loader's own runtime class will do here, since the method lookup also finds an inherited
    // loadClass.
    jclass loaderType = env->GetObjectClass(classLoader);
    jmethodID loadClass = env->GetMethodID(loaderType, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jstring name = env->NewStringUTF(kHelperClass);
    helper = loadClass ? static_cast<jclass>(env->CallObjectMethod(classLoader, loadClass, name)) : nullptr;
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderType);
  } else {
    std::string slashed = kHelperClass;
    // FindClass wants slashes where loadClass takes dots: a.b.C becomes a/b/C.
    for (char& c : slashed) if (c == '.') c = '/';
    helper = env->FindClass(slashed.c_str());
  }
  std::string why;
  // Few JNI functions may be called while an exception is pending, so it is cleared first and then
  // asked for its text. That text ends up in the error line below.
  if (env->ExceptionCheck()) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    jclass type = env->FindClass("java/lang/Throwable");
    jmethodID text = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    if (text) why = ": " + JavaText(env, static_cast<jstring>(env->CallObjectMethod(thrown, text)));
    if (env->ExceptionCheck()) env->ExceptionClear();
  }
  if (!helper) {
    log.Error(std::string("Android bridge: the Java helper ") + kHelperClass + " was not found" + why);
    ok = false;
  } else {
    ids->helper = static_cast<jclass>(env->NewGlobalRef(helper));
    env->DeleteLocalRef(helper);
    // A lookup that finds nothing returns null and throws; the ids are checked together below.
    ids->construct = env->GetStaticMethodID(ids->helper, "construct",
                                            "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
    ids->getStatic = env->GetStaticMethodID(ids->helper, "getStatic",
                                            "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
    ids->callStatic = env->GetStaticMethodID(
        ids->helper, "callStatic", "(Ljava/lang/String;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
    ids->call = env->GetStaticMethodID(ids->helper, "call",
                                       "(Ljava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
    ids->className = env->GetStaticMethodID(ids->helper, "className", "(Ljava/lang/Object;)Ljava/lang/String;");
  }
  // Skipped when a class is missing, because a method lookup on a null class is not allowed.
  if (ok) {
    ids->booleanOf = env->GetStaticMethodID(ids->boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
    ids->integerOf = env->GetStaticMethodID(ids->integer, "valueOf", "(I)Ljava/lang/Integer;");
    ids->longOf = env->GetStaticMethodID(ids->longer, "valueOf", "(J)Ljava/lang/Long;");
    ids->floatOf = env->GetStaticMethodID(ids->floating, "valueOf", "(F)Ljava/lang/Float;");
    ids->doubleOf = env->GetStaticMethodID(ids->doubler, "valueOf", "(D)Ljava/lang/Double;");
    ids->booleanValue = env->GetMethodID(ids->boolean, "booleanValue", "()Z");
    ids->intValue = env->GetMethodID(ids->integer, "intValue", "()I");
    ids->longValue = env->GetMethodID(ids->longer, "longValue", "()J");
    ids->floatValue = env->GetMethodID(ids->floating, "floatValue", "()F");
    ids->doubleValue = env->GetMethodID(ids->doubler, "doubleValue", "()D");
    ids->throwableText = env->GetMethodID(ids->throwable, "toString", "()Ljava/lang/String;");
  }
  // A failed lookup above leaves its exception pending. It must not reach the caller's next JNI
  // call, and it makes Create fail.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    ok = false;
  }
  if (!ok || !ids->construct || !ids->getStatic || !ids->callStatic || !ids->call || !ids->className) {
    if (ids->helper) log.Error(std::string("Android bridge: the Java helper ") + kHelperClass + " lacks its methods");
    else if (helper) log.Error("Android bridge: the Java VM lacks its base classes");
    // Releases just what was found; entries still null are passed over.
    for (jclass c : {ids->helper, ids->object, ids->boolean, ids->integer, ids->longer, ids->floating, ids->doubler,
                     ids->string, ids->throwable})
      if (c) env->DeleteGlobalRef(c);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<JniAndroidBridge>(new JniAndroidBridge(vm, log, std::move(activityClass), std::move(ids)));
}

JniAndroidBridge::JniAndroidBridge(JavaVM* vm, common::Log& log, std::string activityClass, std::unique_ptr<Ids> ids)
    : vm_(vm), log_(&log), activityClass_(std::move(activityClass)), ids_(std::move(ids)) {}

// Drops the class references alone. A JavaRef handed out earlier holds its own VM pointer and
// global reference, so it stays usable after the bridge is gone.
JniAndroidBridge::~JniAndroidBridge() {
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return;
  for (jclass c : {ids_->helper, ids_->object, ids_->boolean, ids_->integer, ids_->longer, ids_->floating,
                   ids_->doubler, ids_->string, ids_->throwable})
    env->DeleteGlobalRef(c);
}

// Looks the environment up on each call instead of storing it, because it differs from thread to
// thread. The call's text is used for the error line only.
JNIEnv* JniAndroidBridge::Env(const std::string& call) {
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
  // The game calls from its main thread, which SDL (or the test) attached; any other thread
  // is attached here for good.
  if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
  log_->Error("Android bridge: " + call + " failed: the thread could not join the Java VM");
  return nullptr;
}

// Has to follow each step that may throw, before the next ordinary JNI call. It returns true when
// there was an exception, which is then both logged and cleared.
bool JniAndroidBridge::Failed(JNIEnv* env, const std::string& call) {
  if (!env->ExceptionCheck()) return false;
  // The order matters: once cleared, the exception can no longer be fetched, and while it is
  // pending toString cannot be called.
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionClear();
  auto text = static_cast<jstring>(env->CallObjectMethod(thrown, ids_->throwableText));
  // The exception's own toString may throw too. That second exception is cleared and a fixed text
  // takes the place of the message.
  std::string why = env->ExceptionCheck() ? (env->ExceptionClear(), std::string("an exception")) : JavaText(env, text);
  log_->Error("Android bridge: " + call + " failed: " + why);
  return true;
}

// Builds the Object[] the helper expects, in argument order. Null tells the caller to give up the
// call; an empty argument list still gives an array, of length zero.
jobjectArray JniAndroidBridge::Box(JNIEnv* env, const JavaArgs& args, const std::string& call) {
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(args.size()), ids_->object, nullptr);
  if (!array || Failed(env, call)) return nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const JavaValue& v = args[i];
    jobject boxed = nullptr;
    // The C++ type decides the Java wrapper: an int32_t 5 becomes an Integer, an int64_t 5 a Long.
    // Choosing the wrong width at the call site therefore changes what the helper sees.
    if (auto* b = std::get_if<bool>(&v)) boxed = env->CallStaticObjectMethod(ids_->boolean, ids_->booleanOf, jboolean(*b));
    else if (auto* n = std::get_if<int32_t>(&v)) boxed = env->CallStaticObjectMethod(ids_->integer, ids_->integerOf, jint(*n));
    else if (auto* l = std::get_if<int64_t>(&v)) boxed = env->CallStaticObjectMethod(ids_->longer, ids_->longOf, jlong(*l));
    else if (auto* f = std::get_if<float>(&v)) {
      jvalue arg;
      arg.f = *f;  // by jvalue: through varargs a float would travel as a double
      boxed = env->CallStaticObjectMethodA(ids_->floating, ids_->floatOf, &arg);
    }
    else if (auto* d = std::get_if<double>(&v)) boxed = env->CallStaticObjectMethod(ids_->doubler, ids_->doubleOf, jdouble(*d));
    else if (auto* s = std::get_if<std::string>(&v)) boxed = env->NewStringUTF(s->c_str());
    else if (auto* r = std::get_if<JavaRef>(&v)) {
      // A null JavaRef leaves the element null, so Java receives null for that argument.
      if (*r) {
        // A JavaRef may point to another kind of JavaObject, and only a JniObject carries a
        // reference that JNI can use. The error counts arguments from 1, so index 0 is reported as
        // argument 1.
        auto* ours = dynamic_cast<JniObject*>(r->get());
        if (!ours) {
          log_->Error("Android bridge: " + call + " failed: argument " + std::to_string(i + 1) + " (" +
                      (*r)->className() + ") is not an object of this bridge");
          return nullptr;
        }
        // A local copy of the reference lets the loop delete each boxed value the same way without
        // touching the JniObject's global one.
        boxed = env->NewLocalRef(ours->get());
      }
    }
    if (Failed(env, call)) return nullptr;
    env->SetObjectArrayElement(array, static_cast<jsize>(i), boxed);
    // The array now keeps the element alive. Deleting the local reference here means that a long
    // argument list does not pile up references in the frame.
    if (boxed) env->DeleteLocalRef(boxed);
  }
  return array;
}

// Turns a Java answer into a C++ value: an Integer 7 comes back as int32_t 7, a String as text.
// Types without a test here, such as Short or an array, come back as a JavaRef.
std::optional<JavaValue> JniAndroidBridge::Unbox(JNIEnv* env, jobject value) {
  // A null answer is a success, so the optional is filled with a default JavaValue; an empty
  // optional is kept for a call that failed.
  if (!value) return JavaValue{};
  // The classes tested here are final in Java, so at most one test matches and their order does
  // not affect the result.
  if (env->IsInstanceOf(value, ids_->string)) return JavaValue{JavaText(env, static_cast<jstring>(value))};
  if (env->IsInstanceOf(value, ids_->boolean)) return JavaValue{env->CallBooleanMethod(value, ids_->booleanValue) != 0};
  if (env->IsInstanceOf(value, ids_->integer)) return JavaValue{int32_t(env->CallIntMethod(value, ids_->intValue))};
  if (env->IsInstanceOf(value, ids_->longer)) return JavaValue{int64_t(env->CallLongMethod(value, ids_->longValue))};
  if (env->IsInstanceOf(value, ids_->floating)) return JavaValue{float(env->CallFloatMethod(value, ids_->floatValue))};
  if (env->IsInstanceOf(value, ids_->doubler)) return JavaValue{double(env->CallDoubleMethod(value, ids_->doubleValue))};
  auto name = static_cast<jstring>(env->CallStaticObjectMethod(ids_->helper, ids_->className, value));
  // A class name that cannot be read does not fail the call; the object is still returned, under
  // the name "?".
  std::string className = env->ExceptionCheck() ? (env->ExceptionClear(), std::string("?")) : JavaText(env, name);
  // The local reference dies with Run's frame, so the object needs a global one to outlive the
  // call.
  return JavaValue{JavaRef(std::make_shared<JniObject>(vm_, env->NewGlobalRef(value), std::move(className)))};
}

// The body must set ran just before its call into Java and return that call's result. If it gives
// up earlier, ran stays false and Run returns nothing.
template <class Body>
std::optional<JavaValue> JniAndroidBridge::Run(const std::string& call, Body body) {
  JNIEnv* env = Env(call);
  if (!env) return std::nullopt;
  // Asks for room for at least 16 local references. When that fails no frame was opened, so this
  // path must not pop one.
  if (env->PushLocalFrame(16) != 0) {
    Failed(env, call);
    return std::nullopt;
  }
  std::optional<JavaValue> out;
  bool ran = false;
  jobject result = body(env, ran);
  // The flag is needed because a null result alone is ambiguous: Java may have answered null, or
  // the body may have stopped while boxing. Failed is asked before Unbox, which makes JNI calls of
  // its own.
  if (ran && !Failed(env, call)) out = Unbox(env, result);
  // Frees the strings, the array and the result in one go, so the bodies need no clean-up. It
  // comes after Unbox, which still reads the result; nullptr means no local reference is carried
  // out.
  env->PopLocalFrame(nullptr);
  return out;
}

JavaRef JniAndroidBridge::Construct(const std::string& className, const JavaArgs& args) {
  const std::string call = "new " + className;
  auto v = Run(call, [&](JNIEnv* env, bool& ran) -> jobject {
    jobjectArray boxed = Box(env, args, call);
    if (!boxed) return nullptr;
    ran = true;
    return env->CallStaticObjectMethod(ids_->helper, ids_->construct, env->NewStringUTF(className.c_str()), boxed);
  });
  // Null both when the call failed and when the answer is not an object reference.
  auto* ref = v ? std::get_if<JavaRef>(&*v) : nullptr;
  return ref ? *ref : nullptr;
}

std::optional<JavaValue> JniAndroidBridge::GetStatic(const std::string& className, const std::string& field) {
  return Run(className + "." + field, [&](JNIEnv* env, bool& ran) -> jobject {
    // There are no arguments to box, so nothing can stop the body before its Java call.
    ran = true;
    return env->CallStaticObjectMethod(ids_->helper, ids_->getStatic, env->NewStringUTF(className.c_str()),
                                       env->NewStringUTF(field.c_str()));
  });
}

std::optional<JavaValue> JniAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                                      const JavaArgs& args) {
  const std::string call = className + "." + method + "()";
  return Run(call, [&](JNIEnv* env, bool& ran) -> jobject {
    jobjectArray boxed = Box(env, args, call);
    // Box returned null, so leaving ran false keeps Run from taking this nullptr for Java's
    // answer.
    if (!boxed) return nullptr;
    ran = true;
    return env->CallStaticObjectMethod(ids_->helper, ids_->callStatic, env->NewStringUTF(className.c_str()),
                                       env->NewStringUTF(method.c_str()), boxed);
  });
}

std::optional<JavaValue> JniAndroidBridge::Call(const JavaRef& object, const std::string& method, const JavaArgs& args) {
  const std::string call = (object ? object->className() : std::string("null")) + "." + method + "()";
  // The cast gives null for a null reference as well as for an object of another kind, so one test
  // covers both and the message tells them apart.
  auto* target = dynamic_cast<JniObject*>(object.get());
  if (!target) {
    log_->Error("Android bridge: " + call + " failed: " +
                (object ? std::string("the object is not one of this bridge") : std::string("the object is null")));
    return std::nullopt;
  }
  return Run(call, [&](JNIEnv* env, bool& ran) -> jobject {
    jobjectArray boxed = Box(env, args, call);
    if (!boxed) return nullptr;
    ran = true;
    return env->CallStaticObjectMethod(ids_->helper, ids_->call, target->get(), env->NewStringUTF(method.c_str()),
                                       boxed);
  });
}

// Reads the static field afresh each time and stores nothing, so a changed activity is seen at the
// next call.
JavaRef JniAndroidBridge::CurrentActivity() {
  auto v = GetStatic(activityClass_, "currentActivity");
  // Already logged by the call itself; a field that is merely null raises no exception and gets
  // its own error below.
  if (!v) return nullptr;
  if (auto* ref = std::get_if<JavaRef>(&*v); ref && *ref) return *ref;
  log_->Error("Android bridge: " + activityClass_ + ".currentActivity is not set");
  return nullptr;
}

// Goes through the helper's findClass instead of JNI's FindClass, because on a native thread the
// latter may not see the game's classes. It opens its own frame, since its result is not a Java
// value that Run could convert.
bool JniAndroidBridge::RegisterNatives(const std::string& className, const JNINativeMethod* methods, int count) {
  const std::string call = "registering the native methods of " + className;
  JNIEnv* env = Env(call);
  if (!env) return false;
  if (env->PushLocalFrame(4) != 0) {
    Failed(env, call);
    return false;
  }
  bool ok = false;
  // Looked up here and not in Create, so a helper without findClass still gives a working bridge
  // and fails at this point only.
  jmethodID find = env->GetStaticMethodID(ids_->helper, "findClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  if (!Failed(env, call)) {
    auto type = static_cast<jclass>(env->CallStaticObjectMethod(ids_->helper, find, env->NewStringUTF(className.c_str())));
    if (!Failed(env, call)) {
      // The result is stored before Failed clears any exception, so the test below can tell a
      // refusal without an exception from one already logged.
      ok = env->RegisterNatives(type, methods, count) == JNI_OK;
      // A missing method throws NoSuchMethodError, named by Failed; a refusal without one is
      // named here.
      if (!Failed(env, call) && !ok) log_->Error("Android bridge: " + call + " failed: the VM refused them");
    }
  }
  // Reached by each path after the frame was opened, which keeps push and pop paired.
  env->PopLocalFrame(nullptr);
  return ok;
}

#ifdef __ANDROID__
// Must run on a thread attached to the VM, since Create refuses any other.
std::unique_ptr<AndroidBridge> MakeDeviceAndroidBridge(common::Log& log) {
  auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
  auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
  if (!env || !activity) {
    log.Error("Android bridge: SDL has no Java environment or activity");
    return nullptr;
  }
  JavaVM* vm = nullptr;
  env->GetJavaVM(&vm);
  jclass type = env->GetObjectClass(activity);
  jmethodID getLoader = env->GetMethodID(type, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = getLoader ? env->CallObjectMethod(activity, getLoader) : nullptr;
  // If the loader could not be had, the exception is cleared and the loader is null, so Create
  // falls back to FindClass.
  if (env->ExceptionCheck()) env->ExceptionClear();
  auto bridge = JniAndroidBridge::Create(vm, loader, log);
  // Create needs the loader during its own run only, so the local references can go now. SDL
  // returns the activity as a local reference that the caller has to delete.
  if (loader) env->DeleteLocalRef(loader);
  env->DeleteLocalRef(type);
  env->DeleteLocalRef(activity);
  return bridge;
}
#endif

std::string JavaText(JNIEnv* env, jstring s) {
  if (!s) return "null";
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return {};
  // Copied before the release, since the VM's buffer is not valid afterwards.
  std::string out = chars;
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

}  // namespace engine::platform
