#pragma once
// One declaration per component type: its name, a factory, its fields (name, type, default) and
// its named operations. Scene and template files, cloning, delayed calls and UI bindings all
// go through it. A type describes itself next to its class:
//
//   static void Describe(engine::TypeBuilder<DWGDestroyer>& t) {
//     t.Field("radius", &DWGDestroyer::radius).Field("force", &DWGDestroyer::force);
//   }
//   static void Describe(engine::TypeBuilder<ThrowObject>& t) { t.Operation("FireBall", &ThrowObject::FireBall); }
//
// and is registered in its subsystem's explicit list with registry.Register<ThrowObject>("ThrowObject").
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "common/Log.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"

namespace engine {

struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<bool(Component&, const Json&, ReadContext&)> read;
  std::function<Json(const Component&, WriteContext&)> write;
  std::function<void(const Component& src, Component& dst, const CloneMap&)> copy;
};

// A named operation that scenes bind to UI events and delayed calls call by name.
struct OperationInfo {
  std::string name;
  ArgKind argKind = ArgKind::None;
  // The argument is decoded from JSON when the operation takes one (UI controls pass theirs).
  std::function<void(Component&, const Json& arg)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  uint32_t hooks = 0;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view n) const;
  const OperationInfo* FindOperation(std::string_view n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& Field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldTraits<F>::Name();
    f.read = [member](Component& c, const Json& j, ReadContext& ctx) {
      return FieldTraits<F>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.write = [member](const Component& c, WriteContext& ctx) {
      return FieldTraits<F>::Write(static_cast<const T&>(c).*member, ctx);
    };
    f.copy = [member](const Component& src, Component& dst, const CloneMap& map) {
      FieldTraits<F>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, map);
    };
    Replace(info_.fields, std::move(f));
    return *this;
  }

  TypeBuilder& Operation(std::string name, void (T::*fn)()) {
    OperationInfo op;
    op.name = std::move(name);
    op.argKind = ArgKind::None;
    op.call = [fn](Component& c, const Json&) { (static_cast<T&>(c).*fn)(); };
    Replace(info_.operations, std::move(op));
    return *this;
  }

  template <class A>
  TypeBuilder& Operation(std::string name, void (T::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    OperationInfo op;
    op.name = std::move(name);
    op.argKind = ArgKindOf<Arg>();
    op.call = [fn, opName = op.name](Component& c, const Json& arg) {
      Arg value{};
      ReadContext ctx = ReadContext::Detached(c.runtime());
      if (!arg.is_null() && !FieldTraits<Arg>::Read(arg, value, ctx)) {
        c.log().Error("Operation " + opName + " given a bad argument: " + ctx.error);
        return;
      }
      (static_cast<T&>(c).*fn)(value);
    };
    Replace(info_.operations, std::move(op));
    return *this;
  }

  // Takes over the fields and operations a base class described.
  template <class Base>
  TypeBuilder& Inherit() {
    TypeInfo baseInfo;
    TypeBuilder<Base> b(baseInfo);
    Base::Describe(b);
    for (auto& f : baseInfo.fields) Replace(info_.fields, std::move(f));
    for (auto& o : baseInfo.operations) Replace(info_.operations, std::move(o));
    return *this;
  }

 private:
  template <class V>
  static void Replace(std::vector<V>& list, V item) {
    for (auto& existing : list)
      if (existing.name == item.name) {
        existing = std::move(item);
        return;
      }
    list.push_back(std::move(item));
  }

  TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) { T::Describe(b); };

class TypeRegistry {
 public:
  template <class T>
  TypeInfo& Register(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = typeid(T);
    info->hooks = HookMaskOf<T>();
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (Describable<T>) {
      TypeBuilder<T> builder(*info);
      T::Describe(builder);
    }
    return Add(std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  std::vector<const TypeInfo*> All() const;

 private:
  TypeInfo& Add(std::unique_ptr<TypeInfo> info);

  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace engine
