/*
 * Reads references, rotations, colours and layer masks from JSON, writes references back, and
 * redirects object and component pointers when a tree is cloned. The FieldTraits readers build
 * their value in locals and assign the caller's field last, so a failed read leaves that field as
 * it was. Errors go through ReadContext::Fail, which keeps the first reason only. Object fields
 * share ReadObjectRef and WriteObjectRef, which reach objects through the context's callbacks or
 * the runtime's templates.
 */
#include "engine/core/FieldTraits.h"

#include "common/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

std::string ReadContext::Describe() const {
  // A path or a reason can quote a key or a value of the file: one line stays readable however
  // long those are.
  std::string where = path.empty() ? std::string("/") : Excerpt(std::string_view(path), 200);
  return (file.empty() ? std::string("(no file)") : file) + ": " + where + ": " + Excerpt(std::string_view(error), 400);
}

namespace detail {

const char* JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::discarded: return "nothing";
    // The signed, unsigned and floating number types of nlohmann::json all end up here.
    default: return "a number";
  }
}

// The caller provides room for n floats. Items are stored as they pass, so a bad last item leaves
// the earlier ones overwritten; callers hand in a local array and drop it on failure.
bool ReadFloats(const Json& j, float* out, int n, ReadContext& ctx, const char* what) {
  if (!j.is_array() || j.size() != static_cast<std::size_t>(n))
    return ctx.Fail(std::string("expected ") + what + ", got " + (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(JsonKind(j))));
  for (int i = 0; i < n; ++i) {
    const Json& e = j[static_cast<std::size_t>(i)];
    if (!e.is_number()) return ctx.Fail(std::string("expected ") + what + ", item " + std::to_string(i) + " is " + JsonKind(e));
    double d = e.get<double>();
    // Tested as a double, because a value such as 1e39 no longer fits once narrowed to float. The
    // limit sits a little below the largest float, about 3.4e38.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return ctx.Fail("number " + Excerpt(e) + " is out of range");
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool ReadObjectRef(const Json& j, SceneObject*& out, ReadContext& ctx) {
  out = nullptr;
  // Null is a valid reference to nothing, so callers must tell failure by the return value and not
  // by a null out.
  if (j.is_null()) return true;
  if (j.is_string()) {
    std::string id = j.get<std::string>();
    SceneObject* o = ctx.findObject ? ctx.findObject(id) : nullptr;
    if (!o) return ctx.Fail("no object with id \"" + id + "\" in this file");
    out = o;
    return true;
  }
  // The size test keeps this form exact: an object with a second key beside "template" falls
  // through to the error at the end.
  if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
    if (!ctx.runtime) return ctx.Fail("templates cannot be loaded here");
    SceneObject* root = ctx.runtime->templates().Get(j["template"].get<std::string>(), ctx);
    if (!root) return false;
    out = root;
    return true;
  }
  return ctx.Fail(std::string("expected an object id, {\"template\": name} or null, got ") + JsonKind(j));
}

Json WriteObjectRef(const SceneObject* o, WriteContext& w) {
  if (!o) return nullptr;
  // A prototype is written in the template form that ReadObjectRef accepts. One without a template
  // name is written like an ordinary object.
  if (o->isPrototype()) {
    const std::string* name = o->runtime().templates().NameOf(o);
    if (name) return Json{{"template", *name}};
  }
  return w.nameOf ? Json(w.nameOf(o)) : Json(o->name());
}

SceneObject* RemapObject(SceneObject* o, const CloneMap& map) {
  // A miss is normal: a pointer to something outside the cloned tree comes back unchanged.
  auto it = map.objects.find(o);
  return it == map.objects.end() ? o : it->second;
}

Component* RemapComponent(Component* c, const CloneMap& map) {
  auto it = map.components.find(c);
  return it == map.components.end() ? c : it->second;
}

SceneObject* ObjectOf(Component* c) { return c ? &c->object() : nullptr; }

}  // namespace detail

bool FieldTraits<Handle<SceneObject>>::Read(const Json& j, Handle<SceneObject>& v, ReadContext& ctx) {
  SceneObject* o = nullptr;
  if (!detail::ReadObjectRef(j, o, ctx)) return false;
  v = o;
  return true;
}

Json FieldTraits<Handle<SceneObject>>::Write(const Handle<SceneObject>& v, WriteContext& w) {
  return detail::WriteObjectRef(v.get(), w);
}

void FieldTraits<Handle<SceneObject>>::Copy(const Handle<SceneObject>& src, Handle<SceneObject>& dst, const CloneMap& map) {
  dst = detail::RemapObject(src.get(), map);
}

bool FieldTraits<common::Quaternion>::Read(const Json& j, common::Quaternion& v, ReadContext& ctx) {
  if (j.is_object() && j.size() == 1 && j.contains("quaternion")) {
    float f[4];
    if (!detail::ReadFloats(j["quaternion"], f, 4, ctx, "a quaternion [x, y, z, w]")) return false;
    common::Quaternion q{f[0], f[1], f[2], f[3]};
    // The sum is the squared length, so 1e-12 means a length of 1e-6. Longer ones need not be unit
    // length in the file, as they are normalized below.
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-12f) return ctx.Fail("a quaternion of length 0 is no rotation");
    v = q.Normalized();
    return true;
  }
  // An object that is not exactly the quaternion form also gets here, and ReadFloats refuses it
  // with a message that names both forms.
  float e[3];
  if (!detail::ReadFloats(j, e, 3, ctx, "Euler angles [x, y, z] or {\"quaternion\": [x, y, z, w]}")) return false;
  v = common::Quaternion::Euler(e[0], e[1], e[2]);
  return true;
}

bool FieldTraits<common::Colour>::Read(const Json& j, common::Colour& v, ReadContext& ctx) {
  // Three numbers mean an opaque colour: [1, 0.5, 0] is stored with alpha 1. Other lengths go on
  // to the four-number read, which reports them.
  if (j.is_array() && j.size() == 3) {
    float f[3];
    if (!detail::ReadFloats(j, f, 3, ctx, "a colour [r, g, b, a]")) return false;
    v = {f[0], f[1], f[2], 1.0f};
    return true;
  }
  float f[4];
  if (!detail::ReadFloats(j, f, 4, ctx, "a colour [r, g, b, a]")) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FieldTraits<common::LayerMask>::Read(const Json& j, common::LayerMask& v, ReadContext& ctx) {
  if (j.is_number_unsigned() || j.is_number_integer()) {
    long long bits = j.get<long long>();
    // The range takes both the signed and the unsigned spelling of 32 bits: -1 and 4294967295 both
    // give a mask with every bit set.
    if (bits < -2147483648LL || bits > 4294967295LL) return ctx.Fail("layer mask " + Excerpt(j) + " is out of range");
    v = common::LayerMask{static_cast<uint32_t>(bits)};
    return true;
  }
  if (j.is_array()) {
    uint32_t bits = 0;
    for (const auto& e : j) {
      if (!e.is_string()) return ctx.Fail("expected layer names in the mask");
      // Without a runtime there is no layer table, so any name is reported as unknown.
      int layer = ctx.runtime ? ctx.runtime->layers().NameToLayer(e.get<std::string>()) : -1;
      if (layer < 0) return ctx.Fail("unknown layer \"" + e.get<std::string>() + "\"");
      // NameToLayer returns at most 31, which keeps the shift within 32 bits. With the built-in
      // names, ["Default", "Water"] gives 1 | 16 = 17; an empty list gives 0.
      bits |= 1u << layer;
    }
    v = common::LayerMask{bits};
    return true;
  }
  return ctx.Fail(std::string("expected a layer mask (a number or a list of layer names), got ") + detail::JsonKind(j));
}

}  // namespace engine
