#pragma once
// Base of every behaviour attached to a scene object. The runtime calls the hooks below only on
// enabled components of active objects. Override hooks under `public:`; the runtime notices at
// registration which hooks a type overrides and calls only those.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace common { class Log; }

namespace engine {

namespace physics {
struct Collision;
class Collider;
}  // namespace physics

class Runtime;
class SceneObject;
class Transform;
struct TypeInfo;

// Which hooks a component type overrides (one bit each).
enum HookBits : uint32_t {
  kHookFrame = 1u << 0,
  kHookLateFrame = 1u << 1,
  kHookFixedStep = 1u << 2,
  kHookGui = 1u << 3,
};

class Component : public Lifetimed {
 public:
  Component() = default;

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  Runtime& runtime() const;
  common::Log& log() const;
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, and its object active in the hierarchy, and created.
  bool isActiveAndEnabled() const { return runnable_; }

  // Convenience lookups on the own object.
  template <class T> T* GetComponent() const;

  // Timed routines. A routine runs at once until its first wait; it ends when this
  // component's object is removed or made inactive, or when StopAllRoutines is called.
  void StartRoutine(Routine routine);
  void StopAllRoutines();
  ~Component() override;

  // Delayed call of one of this type's registered operations, after `delay` seconds of scaled
  // game time. An unknown name is logged and nothing is scheduled.
  void Invoke(std::string_view operation, float delay);
  void InvokeRepeating(std::string_view operation, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view operation);
  bool IsInvoking(std::string_view operation) const;

  // --- hooks --------------------------------------------------------------
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnGui() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnQuit() {}
  // Physics events (delivered after each physics step).
  virtual void OnContactBegin(const physics::Collision& /*collision*/) {}
  virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
  virtual void OnTriggerStay(physics::Collider& /*other*/) {}
  virtual void OnTriggerExit(physics::Collider& /*other*/) {}
  // The primary pointer went down over a collider of this object.
  virtual void OnPointerPress() {}

 private:
  friend class SceneObject;
  friend class Runtime;
  friend class ObjectStore;

  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  uint32_t hooks_ = 0;
  RoutineToken* routineToken_ = nullptr;  // made on the first routine
  uint64_t order_ = 0;  // creation order; hooks run in this order
  bool enabled_ = true;
  bool runnable_ = false;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

// The hooks a type overrides, found at compile time: a member pointer to a hook that T does
// not override has the base class's member-pointer type.
template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) m |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>) m |= kHookFixedStep;
  if constexpr (!std::is_same_v<decltype(&T::OnGui), void (Component::*)()>) m |= kHookGui;
  return m;
}

}  // namespace engine
