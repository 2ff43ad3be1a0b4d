/*
 * Turns property keys such as "Transform.localPosition.y" into objects that read and write a scene
 * object's values as plain floats. PropertyTargets looks a key up among its registered targets
 * first, then among component fields, for which it builds a target on first request and keeps it.
 * Find also accepts a one-letter suffix and returns a BoundProperty, which passes whole values
 * straight to the target and handles a single component by reading the whole value and picking or
 * replacing one float.
 */
#include "engine/anim/PropertyTarget.h"

#include <cmath>

#include "engine/core/TypeRegistry.h"

namespace engine::anim {

namespace {

// Transform values: every scene object has them.
class TransformProperty final : public PropertyTarget {
 public:
  using Reader = void (*)(const Transform&, float*);
  using Writer = void (*)(Transform&, const float*);
  // The reader and writer are plain function pointers, so the table's lambdas must not capture
  // anything.
  TransformProperty(int width, Blend blend, Reader r, Writer w) : width_(width), blend_(blend), read_(r), write_(w) {}
  int width() const override { return width_; }
  Blend blend() const override { return blend_; }
  bool Has(SceneObject&) const override { return true; }
  void Read(SceneObject& o, float* out) const override { read_(o.transform(), out); }
  void Write(SceneObject& o, const float* in) const override { write_(o.transform(), in); }

 private:
  int width_;
  Blend blend_;
  Reader read_;
  Writer write_;
};

void Put3(common::Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
common::Vector3 Get3(const float* in) { return {in[0], in[1], in[2]}; }

// Carries the object's own active flag as one float, 1 or 0, with Step blending because there is
// nothing between on and off.
class ActiveProperty final : public PropertyTarget {
 public:
  int width() const override { return 1; }
  Blend blend() const override { return Blend::Step; }
  bool Has(SceneObject&) const override { return true; }
  void Read(SceneObject& o, float* out) const override { out[0] = o.activeSelf() ? 1.0f : 0.0f; }
  void Write(SceneObject& o, const float* in) const override {
    // Exactly 0.5 counts as off. SetActive is called only when the flag differs, so writing the
    // same value again costs no call.
    bool on = in[0] > 0.5f;
    if (o.activeSelf() != on) o.SetActive(on);
  }
};

// A described field of a registered component type, read and written through its JSON form.
// Meant for the few properties a UI animation touches, not for thousands of curves.
class FieldProperty final : public PropertyTarget {
 public:
  // Keeps pointers to the type and field descriptions, so both must outlive this target.
  FieldProperty(const TypeInfo& type, const FieldInfo& field, int width, Blend blend, std::string kind)
      : type_(&type), field_(&field), width_(width), blend_(blend), kind_(std::move(kind)) {}
  int width() const override { return width_; }
  Blend blend() const override { return blend_; }
  bool Has(SceneObject& o) const override { return Find(o) != nullptr; }
  // Without the component, out is left as it was; callers that need a defined value fill it
  // beforehand or test Has first.
  void Read(SceneObject& o, float* out) const override {
    Component* c = Find(o);
    if (!c) return;
    WriteContext w;
    Json j = field_->write(*c, w);
    // A rotation may come as an object holding a "quaternion" array; unwrapping it lets the array
    // branch below handle it like a vector.
    if (kind_ == "rotation" && j.is_object() && j.contains("quaternion")) j = j["quaternion"];
    if (j.is_array()) {
      // Bounded by both the width and the array's length: an array of 2 for a width of 3 leaves
      // the third float unchanged.
      for (int i = 0; i < width_ && i < static_cast<int>(j.size()); ++i)
        out[i] = j[static_cast<std::size_t>(i)].is_number() ? j[static_cast<std::size_t>(i)].get<float>() : 0.0f;
    } else if (j.is_boolean()) {
      out[0] = j.get<bool>() ? 1.0f : 0.0f;
    } else if (j.is_number()) {
      out[0] = j.get<float>();
    }
  }
  void Write(SceneObject& o, const float* in) const override {
    Component* c = Find(o);
    if (!c) return;
    Json j;
    // The JSON form has to match the field's kind. An int is rounded to the nearest, halves away
    // from zero, so 2.5 is written as 3 and -2.5 as -3.
    if (kind_ == "bool") j = in[0] > 0.5f;
    else if (kind_ == "int") j = static_cast<long long>(std::lround(in[0]));
    else if (kind_ == "float") j = in[0];
    else {
      Json a = Json::array();
      for (int i = 0; i < width_; ++i) a.push_back(in[i]);
      // Wraps a rotation in the same object form that Read unwraps.
      j = kind_ == "rotation" ? Json{{"quaternion", a}} : a;
    }
    ReadContext ctx = ReadContext::Detached(o.runtime());
    field_->read(*c, j, ctx);
  }

 private:
  // Compares type descriptions by address and takes the first match, so a second component of the
  // same type on the object is not reached.
  Component* Find(SceneObject& o) const {
    for (const auto& c : o.components())
      if (c->type() == type_) return c.get();
    return nullptr;
  }
  const TypeInfo* type_;
  const FieldInfo* field_;
  int width_;
  Blend blend_;
  std::string kind_;
};

struct Builtin {
  const char* key;
  int width;
  Blend blend;
  TransformProperty::Reader read;
  TransformProperty::Writer write;
};

// Each width must equal the number of floats its two lambdas touch. The rotation writer
// normalises, because four separately changed floats need not have unit length: (0, 0, 0, 2) is
// set as (0, 0, 0, 1).
const Builtin kBuiltins[] = {
    {"Transform.localPosition", 3, Blend::Linear, [](const Transform& t, float* o) { Put3(t.localPosition(), o); },
     [](Transform& t, const float* i) { t.SetLocalPosition(Get3(i)); }},
    {"Transform.localEulerAngles", 3, Blend::Linear, [](const Transform& t, float* o) { Put3(t.localEulerAngles(), o); },
     [](Transform& t, const float* i) { t.SetLocalEulerAngles(Get3(i)); }},
    {"Transform.localScale", 3, Blend::Linear, [](const Transform& t, float* o) { Put3(t.localScale(), o); },
     [](Transform& t, const float* i) { t.SetLocalScale(Get3(i)); }},
    {"Transform.localRotation", 4, Blend::Rotation,
     [](const Transform& t, float* o) {
       common::Quaternion q = t.localRotation();
       o[0] = q.x;
       o[1] = q.y;
       o[2] = q.z;
       o[3] = q.w;
     },
     [](Transform& t, const float* i) { t.SetLocalRotation(common::Quaternion{i[0], i[1], i[2], i[3]}.Normalized()); }},
};

// Both letter sets map to the same positions, so "y" and "g" each give 1, whatever the property
// holds. The width is not known here; Find checks it.
int ComponentIndex(std::string_view suffix) {
  static constexpr std::string_view kXyzw = "xyzw";
  static constexpr std::string_view kRgba = "rgba";
  if (suffix.size() != 1) return -1;
  auto p = kXyzw.find(suffix[0]);
  if (p != std::string_view::npos) return static_cast<int>(p);
  p = kRgba.find(suffix[0]);
  return p != std::string_view::npos ? static_cast<int>(p) : -1;
}

}  // namespace

// A negative component means the whole value, so out must then have room for the target's full
// width; otherwise one float is written.
void BoundProperty::Read(SceneObject& o, float* out) const {
  if (component < 0) {
    target->Read(o, out);
    return;
  }
  // Sixteen floats match the widest target Register accepts; raising that limit means enlarging
  // this buffer and the one in Write.
  float all[16] = {};
  target->Read(o, all);
  out[0] = all[component];
}

void BoundProperty::Write(SceneObject& o, const float* in) const {
  if (component < 0) {
    target->Write(o, in);
    return;
  }
  float all[16] = {};
  // The other components must be read first, since the target writes its full width. Setting y to
  // 5 on (1, 2, 3) writes (1, 5, 3).
  target->Read(o, all);
  all[component] = in[0];
  target->Write(o, all);
}

// The registry may be null, in which case only registered keys are found. It is kept as a pointer
// and used on later lookups, so it must outlive this object.
PropertyTargets::PropertyTargets(const TypeRegistry* types) : types_(types) {
  for (const Builtin& b : kBuiltins)
    registered_[b.key] = std::make_unique<TransformProperty>(b.width, b.blend, b.read, b.write);
  registered_["SceneObject.active"] = std::make_unique<ActiveProperty>();
}

PropertyTargets::~PropertyTargets() = default;

// A null target or a width outside 1 to 16 is dropped silently. An existing key is replaced and
// its old target destroyed, so register before handing out results of Find for that key.
void PropertyTargets::Register(std::string key, std::unique_ptr<PropertyTarget> target) {
  if (!target || target->width() < 1 || target->width() > 16) return;
  registered_[std::move(key)] = std::move(target);
}

// Registered targets come first and so take precedence over a component field with the same key.
// Though const, the method adds to fromFields_ when it builds a target; keys that fail are not
// remembered and are looked up again next time.
const PropertyTarget* PropertyTargets::FindWhole(std::string_view key) const {
  if (auto it = registered_.find(key); it != registered_.end()) return it->second.get();
  if (auto it = fromFields_.find(key); it != fromFields_.end()) return it->second.get();
  if (!types_) return nullptr;
  // Splits at the first dot: the type name lies before it, and the rest, further dots included, is
  // taken as the field name.
  auto dot = key.find('.');
  if (dot == std::string_view::npos) return nullptr;
  const TypeInfo* type = types_->Find(key.substr(0, dot));
  if (!type) return nullptr;
  const FieldInfo* field = type->FindField(key.substr(dot + 1));
  if (!field) return nullptr;
  int width = 0;
  Blend blend = Blend::Linear;
  const std::string& kind = field->typeName;
  if (kind == "float") width = 1;
  else if (kind == "int" || kind == "bool") width = 1, blend = Blend::Step;
  else if (kind == "vector2") width = 2;
  else if (kind == "vector3") width = 3;
  else if (kind == "colour") width = 4;
  else if (kind == "rotation") width = 4, blend = Blend::Rotation;
  else return nullptr;
  auto made = std::make_unique<FieldProperty>(*type, *field, width, blend, kind);
  // Taken before the move, which leaves made empty.
  const PropertyTarget* raw = made.get();
  fromFields_[std::string(key)] = std::move(made);
  return raw;
}

std::optional<BoundProperty> PropertyTargets::Find(std::string_view key) const {
  // The whole key is tried first, so a field whose own name ends in ".x" wins over component x of
  // a shorter key.
  if (const PropertyTarget* t = FindWhole(key)) return BoundProperty{t, -1};
  // Splits at the last dot: "Transform.localPosition.y" becomes "Transform.localPosition" with
  // index 1.
  auto dot = key.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  int index = ComponentIndex(key.substr(dot + 1));
  if (index < 0) return std::nullopt;
  const PropertyTarget* t = FindWhole(key.substr(0, dot));
  // Refuses a component the value does not have: "w" is index 3, which a width of 3 rejects and a
  // width of 4 accepts.
  if (!t || index >= t->width()) return std::nullopt;
  return BoundProperty{t, index};
}

}  // namespace engine::anim
