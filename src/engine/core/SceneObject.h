#pragma once
// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Runtime;
struct TypeInfo;

namespace detail {

// `dynamic_cast<T*>(c)`, with the answer for each concrete component type remembered. A cast
// that fails walks the whole class tree and, with type information shared between libraries,
// compares type names as strings; scene-wide lookups ask the same question of thousands of
// components a frame, and almost every answer is no. The answers are per thread (the game's
// objects live on one, tests may run runtimes on several) and never go stale: a concrete type's
// bases do not change while the program runs.
template <class T>
T* ComponentAs(Component* c) {
  const std::type_info* type = &typeid(*c);
  struct Known {
    const std::type_info* type;
    bool is;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known)
    if (k.type == type) return k.is ? dynamic_cast<T*>(c) : nullptr;
  T* t = dynamic_cast<T*>(c);
  known.push_back({type, t != nullptr});
  return t;
}

}  // namespace detail

class SceneObject : public Lifetimed {
 public:
  SceneObject(Runtime& runtime, std::string name);
  ~SceneObject() override;

  Runtime& runtime() const { return *runtime_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  // Tags compare exactly and case-sensitively.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  // Survives scene loads (with its children).
  bool keepOnLoad() const { return keepOnLoad_; }
  void SetKeepOnLoad(bool keep);

  // Removal was asked for; the object stays present until the end of the frame.
  bool markedForRemoval() const { return markedForRemoval_; }
  // Belongs to an object template: never active, never found, only cloned.
  bool isPrototype() const { return isPrototype_; }
  uint64_t creationOrder() const { return order_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Adds a component made by the type registry (scene files, cloning).
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->object().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Transform;
  friend class Runtime;
  friend class ObjectStore;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) {
    if (includeInactive || activeInHierarchy_)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->object().CollectInChildren<T>(out, includeInactive);
  }
  Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);
  void OnParentChanged();
  // Recomputes activeInHierarchy for this subtree and calls enable/disable hooks.
  void RefreshActive();

  Runtime* runtime_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the scene
  bool keepOnLoad_ = false;
  bool markedForRemoval_ = false;
  bool isPrototype_ = false;
  bool inScene_ = false;  // created hooks have been called (or are due)
  uint64_t order_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* FirstComponentOf(SceneObject* o) {
  return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace engine

#include "engine/core/Runtime.h"

namespace engine {

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  Attach(std::move(c), runtime_->types().template Find<T>(), HookMaskOf<T>());
  return raw;
}

}  // namespace engine
