#pragma once
// How each kind of field value is read from JSON, written to JSON and copied when an object
// is cloned. Other engine services add their own kinds by specialising FieldTraits (assets,
// for example, are read through the runtime's asset cache).
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "common/Colour.h"
#include "common/LayerMask.h"
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Handle.h"

namespace engine {

using Json = nlohmann::json;

class Runtime;
class SceneObject;
class Component;

// State of one file read: where we are, how to find objects by their file ids, and the first
// error met. Readers return false and leave the reason in `error`.
struct ReadContext {
  Runtime* runtime = nullptr;
  std::string file;
  std::string path;  // JSON pointer of the value being read
  std::function<SceneObject*(const std::string& id)> findObject;
  std::string error;

  static ReadContext Detached(Runtime& rt) {
    ReadContext c;
    c.runtime = &rt;
    return c;
  }
  bool Fail(std::string reason) {
    if (error.empty()) error = std::move(reason);
    return false;
  }
  // "file: /json/path: reason", the one line a bad file gets on the log.
  std::string Describe() const;
};

struct WriteContext {
  // How a referenced object is named in the output (its file id, or its name path).
  std::function<std::string(const SceneObject*)> nameOf;
};

// Original -> clone, for everything a clone copied. References into the copied tree are
// remapped; references to anything outside it are kept.
struct CloneMap {
  std::unordered_map<const SceneObject*, SceneObject*> objects;
  std::unordered_map<const Component*, Component*> components;
};

enum class ArgKind { None, Bool, Int, Float, String, Object, Other };

template <class T, class Enable = void>
struct FieldTraits;

template <class T>
constexpr ArgKind ArgKindOf() {
  if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<T>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<T>) return ArgKind::Float;
  else if constexpr (std::is_same_v<T, std::string>) return ArgKind::String;
  else return ArgKind::Other;
}

namespace detail {
const char* JsonKind(const Json& j);
bool ReadFloats(const Json& j, float* out, int n, ReadContext& ctx, const char* what);
}  // namespace detail

template <class T>
struct DefaultCopy {
  static void Copy(const T& src, T& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldTraits<bool> : DefaultCopy<bool> {
  static const char* Name() { return "bool"; }
  static bool Read(const Json& j, bool& v, ReadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail(std::string("expected true or false, got ") + detail::JsonKind(j));
    v = j.get<bool>();
    return true;
  }
  static Json Write(bool v, WriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : DefaultCopy<T> {
  static const char* Name() { return "int"; }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail(std::string("expected an integer, got ") + detail::JsonKind(j));
    double d = j.get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return ctx.Fail("expected an integer, got " + Excerpt(j));
    if (d < static_cast<double>(std::numeric_limits<T>::min()) || d > static_cast<double>(std::numeric_limits<T>::max()))
      return ctx.Fail("integer " + Excerpt(j) + " is out of range");
    v = static_cast<T>(d);
    return true;
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : DefaultCopy<T> {
  static const char* Name() { return "float"; }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    if (!j.is_number()) return ctx.Fail(std::string("expected a number, got ") + detail::JsonKind(j));
    double d = j.get<double>();
    // A huge number would silently become infinity as a float.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      return ctx.Fail("number " + Excerpt(j) + " is out of range");
    v = static_cast<T>(d);
    return true;
  }
  static Json Write(T v, WriteContext&) { return v; }
};

template <>
struct FieldTraits<std::string> : DefaultCopy<std::string> {
  static const char* Name() { return "string"; }
  static bool Read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) return ctx.Fail(std::string("expected a string, got ") + detail::JsonKind(j));
    v = j.get<std::string>();
    return true;
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct FieldTraits<common::Vector2> : DefaultCopy<common::Vector2> {
  static const char* Name() { return "vector2"; }
  static bool Read(const Json& j, common::Vector2& v, ReadContext& ctx) {
    float f[2];
    if (!detail::ReadFloats(j, f, 2, ctx, "a planar vector [x, y]")) return false;
    v = {f[0], f[1]};
    return true;
  }
  static Json Write(common::Vector2 v, WriteContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<common::Vector3> : DefaultCopy<common::Vector3> {
  static const char* Name() { return "vector3"; }
  static bool Read(const Json& j, common::Vector3& v, ReadContext& ctx) {
    float f[3];
    if (!detail::ReadFloats(j, f, 3, ctx, "a vector [x, y, z]")) return false;
    v = {f[0], f[1], f[2]};
    return true;
  }
  static Json Write(common::Vector3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are written as Euler angles in degrees [x, y, z], or as {"quaternion": [x, y, z, w]}.
template <>
struct FieldTraits<common::Quaternion> : DefaultCopy<common::Quaternion> {
  static const char* Name() { return "rotation"; }
  static bool Read(const Json& j, common::Quaternion& v, ReadContext& ctx);
  static Json Write(const common::Quaternion& v, WriteContext&) {
    return Json{{"quaternion", Json::array({v.x, v.y, v.z, v.w})}};
  }
};

template <>
struct FieldTraits<common::Colour> : DefaultCopy<common::Colour> {
  static const char* Name() { return "colour"; }
  static bool Read(const Json& j, common::Colour& v, ReadContext& ctx);
  static Json Write(const common::Colour& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// A mask is either its bits as a number or a list of layer names from the layer table.
template <>
struct FieldTraits<common::LayerMask> : DefaultCopy<common::LayerMask> {
  static const char* Name() { return "layer mask"; }
  static bool Read(const Json& j, common::LayerMask& v, ReadContext& ctx);
  static Json Write(common::LayerMask v, WriteContext&) { return v.bits; }
};

// Enumerations are stored as their integer value.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> : DefaultCopy<T> {
  using U = std::underlying_type_t<T>;
  static const char* Name() { return "enum"; }
  static bool Read(const Json& j, T& v, ReadContext& ctx) {
    U u{};
    if (!FieldTraits<U>::Read(j, u, ctx)) return false;
    v = static_cast<T>(u);
    return true;
  }
  static Json Write(T v, WriteContext& w) { return FieldTraits<U>::Write(static_cast<U>(v), w); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return std::string("list of ") + FieldTraits<T>::Name(); }
  static bool Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
    if (!j.is_array()) return ctx.Fail(std::string("expected a list, got ") + detail::JsonKind(j));
    std::vector<T> out(j.size());
    std::string base = ctx.path;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.path = base + "/" + std::to_string(i);
      if (!FieldTraits<T>::Read(j[i], out[i], ctx)) return false;
    }
    ctx.path = base;
    v = std::move(out);
    return true;
  }
  static Json Write(const std::vector<T>& v, WriteContext& w) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<T>::Write(e, w));
    return a;
  }
  static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
    dst.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(src[i], dst[i], map);
  }
};

// --- references -----------------------------------------------------------------
//
// An object reference is the file id of an object ("wall1"), {"template": "Ball"} for the root
// of an object template, or null. A component reference names the object the same way and
// takes that object's first component of the field's type.

namespace detail {
bool ReadObjectRef(const Json& j, SceneObject*& out, ReadContext& ctx);
Json WriteObjectRef(const SceneObject* o, WriteContext& w);
SceneObject* RemapObject(SceneObject* o, const CloneMap& map);
Component* RemapComponent(Component* c, const CloneMap& map);
SceneObject* ObjectOf(Component* c);
}  // namespace detail

template <>
struct FieldTraits<Handle<SceneObject>> {
  static const char* Name() { return "object"; }
  static bool Read(const Json& j, Handle<SceneObject>& v, ReadContext& ctx);
  static Json Write(const Handle<SceneObject>& v, WriteContext& w);
  static void Copy(const Handle<SceneObject>& src, Handle<SceneObject>& dst, const CloneMap& map);
};

// Finds the first component of type T on an object; defined in SceneObject.h.
template <class T>
T* FirstComponentOf(SceneObject* o);

template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const char* Name() { return "component"; }
  static bool Read(const Json& j, Handle<T>& v, ReadContext& ctx) {
    SceneObject* o = nullptr;
    if (!detail::ReadObjectRef(j, o, ctx)) return false;
    if (!o) {
      v = nullptr;
      return true;
    }
    T* c = FirstComponentOf<T>(o);
    if (!c) return ctx.Fail("object " + Excerpt(j) + " has no component of the type this field needs");
    v = c;
    return true;
  }
  static Json Write(const Handle<T>& v, WriteContext& w) {
    return v ? detail::WriteObjectRef(detail::ObjectOf(v.get()), w) : Json(nullptr);
  }
  static void Copy(const Handle<T>& src, Handle<T>& dst, const CloneMap& map) {
    dst = static_cast<T*>(detail::RemapComponent(src.get(), map));
  }
};

}  // namespace engine
