#pragma once
// What an animation clip can drive. A property is named "Type.property" ("Transform.localPosition",
// "CanvasGroup.alpha") and is a short run of floats on some part of a scene object. Clips know
// only this interface. UI values (canvas group opacity, layout position, image colour) are
// described fields and are found through the type registry; what is not a field, such as a
// renderer's material colour, is registered here (RenderProperties.h). "Type.property.x" (or
// .y .z .w, .r .g .b .a) names one float of a wider property.
//
// Lookup order for a key: properties registered here, then the transform's built-ins, then any
// registered component type whose described field of that name holds numbers (float, int, bool,
// vector2, vector3, colour, rotation); such fields are written through the type registry.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/SceneObject.h"

namespace engine {
class TypeRegistry;
}

namespace engine::anim {

// How values between two keys (and across a cross-fade) are mixed.
enum class Blend {
  Linear,    // each float on its own
  Rotation,  // four floats are a quaternion: normalised mix along the shorter arc
  Step,      // holds the earlier key (flags, counts)
};

class PropertyTarget {
 public:
  virtual ~PropertyTarget() = default;
  virtual int width() const = 0;
  virtual Blend blend() const { return Blend::Linear; }
  // Whether `object` carries this property (for example, has the component it lives on).
  virtual bool Has(SceneObject& object) const = 0;
  virtual void Read(SceneObject& object, float* out) const = 0;
  virtual void Write(SceneObject& object, const float* in) const = 0;
};

// A property of the first component of type T on the object, through two small functions.
template <class T>
class ComponentProperty final : public PropertyTarget {
 public:
  using Reader = std::function<void(const T&, float*)>;
  using Writer = std::function<void(T&, const float*)>;

  ComponentProperty(int width, Reader read, Writer write, Blend blend = Blend::Linear)
      : width_(width), blend_(blend), read_(std::move(read)), write_(std::move(write)) {}

  int width() const override { return width_; }
  Blend blend() const override { return blend_; }
  bool Has(SceneObject& object) const override { return object.GetComponent<T>() != nullptr; }
  void Read(SceneObject& object, float* out) const override {
    if (T* c = object.GetComponent<T>()) read_(*c, out);
  }
  void Write(SceneObject& object, const float* in) const override {
    if (T* c = object.GetComponent<T>()) write_(*c, in);
  }

 private:
  int width_;
  Blend blend_;
  Reader read_;
  Writer write_;
};

// A key resolved to its property: the whole of it, or one float of it.
struct BoundProperty {
  const PropertyTarget* target = nullptr;
  int component = -1;  // -1: every float; else the index of the one float animated

  int width() const { return component < 0 ? target->width() : 1; }
  Blend blend() const {
    if (component >= 0) return target->blend() == Blend::Step ? Blend::Step : Blend::Linear;
    return target->blend();
  }
  void Read(SceneObject& o, float* out) const;
  void Write(SceneObject& o, const float* in) const;
};

class PropertyTargets {
 public:
  explicit PropertyTargets(const TypeRegistry* types = nullptr);
  ~PropertyTargets();
  PropertyTargets(const PropertyTargets&) = delete;
  PropertyTargets& operator=(const PropertyTargets&) = delete;

  // Replaces any property of the same key.
  void Register(std::string key, std::unique_ptr<PropertyTarget> target);
  // Null when no property of that name is known.
  std::optional<BoundProperty> Find(std::string_view key) const;

 private:
  const PropertyTarget* FindWhole(std::string_view key) const;

  const TypeRegistry* types_;
  std::map<std::string, std::unique_ptr<PropertyTarget>, std::less<>> registered_;
  // Field-backed properties made on first use, kept so bound clips can point at them.
  mutable std::map<std::string, std::unique_ptr<PropertyTarget>, std::less<>> fromFields_;
};

}  // namespace engine::anim
