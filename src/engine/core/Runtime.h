#pragma once
// The running game: time, log, scene objects, routines, type registry, templates, scenes and
// the services (input, physics, drawing, ...). Tests make one per test and drive it with
// Tick(frameSeconds); nothing here is global.
//
// One Tick is one frame, in this order:
//   1. services' frame begin (input is sampled: presses are true only in this frame);
//   2. pending started hooks, then zero or more fixed steps: each runs every fixed-step hook and
//      then the services' fixed step (physics advances and delivers contacts and triggers);
//   3. started hooks of components created since;
//   4. frame hooks; then due routines, delayed calls and delayed removals;
//   5. late frame hooks; drawing; GUI pass; end-of-frame routines;
//   6. deferred removals take effect; a requested scene load happens last.
// Within each step, components run in creation order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "common/Log.h"
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Asset.h"
#include "engine/core/EngineService.h"
#include "engine/core/Layers.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class SceneObject;
class Component;

struct RuntimeOptions {
  // Folder holding scenes/, templates/, config/ ... Empty: found from the executable's folder.
  std::string contentDir;
  bool echoLog = true;
  bool captureLog = false;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // One frame of `frameSeconds` real seconds.
  void Tick(float frameSeconds);

  common::Log& log() { return log_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  RoutineScheduler& routines() { return routines_; }
  TypeRegistry& types() { return types_; }
  LayerTable& layers() { return layers_; }
  AssetCache& assets() { return assets_; }
  TemplateStore& templates() { return templates_; }
  SceneManager& scenes() { return scenes_; }
  const std::string& contentDir() const { return contentDir_; }
  std::string ContentPath(std::string_view relative) const;

  // --- services ------------------------------------------------------------
  template <class S>
  S* AddService(std::unique_ptr<S> service) {
    S* raw = service.get();
    services_.push_back({typeid(S), std::move(service)});
    return raw;
  }
  template <class S>
  S* Service() const {
    for (const auto& s : services_)
      if (s.type == typeid(S)) return static_cast<S*>(s.service.get());
    return nullptr;
  }

  // --- objects -------------------------------------------------------------
  SceneObject* CreateObject(std::string name = "Object", SceneObject* parent = nullptr);
  // Full copy of `original` (a live object or a template root) and its children. References
  // inside the copied tree point into the copy; references outside stay as they were.
  SceneObject* Instantiate(const SceneObject& original);
  SceneObject* Instantiate(const SceneObject& original, common::Vector3 position, common::Quaternion rotation,
                           SceneObject* parent = nullptr);
  SceneObject* Instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays = false);

  // Removal takes effect at the end of the frame (or after `delay` seconds of scaled time);
  // until then the object still counts as present.
  void Destroy(SceneObject* object, float delay = 0.0f);
  void Destroy(Component* component, float delay = 0.0f);

  // Finds active objects, in creation order.
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  // A plain name, or a path "Parent/Child" from a root object.
  SceneObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;
  // Every live object in creation order (inactive ones too).
  std::vector<SceneObject*> AllObjects() const;
  std::size_t objectCount() const { return objects_.size(); }
  // Bumped whenever an object joins or leaves, is activated or deactivated, changes parent or
  // sibling order, or gains, loses, enables or disables a component. Services that keep
  // pointers into the hierarchy compare it to know when those pointers must be found again;
  // moving a transform does not bump it.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void NoteHierarchyChange() { ++hierarchyVersion_; }

  // --- application ---------------------------------------------------------
  void NotifyFocus(bool hasFocus);
  // Whether the application has the input focus now (true until told otherwise). Components
  // made while the focus is steady read it at start: the notification comes only on a change.
  bool hasFocus() const { return hasFocus_; }
  // Tells every component and service, then asks the main loop to stop.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // --- used by components, loaders and services -----------------------------
  void ScheduleCall(Component& c, std::string_view operation, float delay, float repeatRate);
  void CancelCalls(Component& c, std::string_view operation);  // empty name: all of them
  bool HasCall(const Component& c, std::string_view operation) const;
  void StartRoutine(Component& c, Routine r);
  // Objects built by a loader or a clone get their created and enabled hooks here, in order.
  void Commit(const std::vector<SceneObject*>& built);
  // Frees objects that were built but never committed (a load that failed half-way).
  void Discard(const std::vector<SceneObject*>& built);
  // Scene loads: removals at once, then the services hear of the new scene.
  void ProcessRemovalsNow() { ProcessRemovals(); }
  void NotifySceneUnloaded();
  void NotifySceneLoaded();
  // A fresh object that is not yet part of the scene (for loaders).
  SceneObject* CreateStaged(std::string name, bool prototype);
  // Copies a tree without calling any hook; every object made is appended to `built`.
  SceneObject* CloneStaged(const SceneObject& original, bool prototype, std::vector<SceneObject*>& built);

 private:
  friend class SceneObject;
  friend class Component;

  struct ServiceEntry {
    std::type_index type;
    std::unique_ptr<EngineService> service;
  };
  struct DelayedCall {
    double due;
    uint64_t seq;
    Handle<Component> target;
    const OperationInfo* op;
    float repeatRate;  // <= 0: once
  };
  struct DelayedRemoval {
    double due;
    Handle<SceneObject> object;
    Handle<Component> component;
  };

  void RegisterHooks(Component& c);
  void FlushStarts();
  void RunFixedSteps();
  template <uint32_t Bit, void (Component::*Hook)()>
  void RunHookList(std::vector<Component*>& list);
  void RunDelayedCalls();
  void RunDelayedRemovals();
  void ProcessRemovals();
  void FreeObjects(std::vector<SceneObject*>& doomed);
  void PruneHookLists(const std::unordered_set<Component*>& doomed);
  void DestroyEverything();
  void MarkSubtree(SceneObject* o, std::vector<SceneObject*>& out);

  common::Log log_;
  Time time_;
  std::string contentDir_;
  RoutineScheduler routines_;
  TypeRegistry types_;
  LayerTable layers_;
  AssetCache assets_;
  TemplateStore templates_;
  SceneManager scenes_;

  std::vector<ServiceEntry> services_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // live objects in creation order
  std::vector<std::unique_ptr<SceneObject>> staged_;   // built, not yet committed
  std::vector<Component*> frameHooks_, lateHooks_, fixedHooks_, guiHooks_;
  std::vector<Component*> pendingStart_;
  std::vector<SceneObject*> removals_;
  std::vector<Component*> componentRemovals_;
  std::vector<DelayedCall> calls_;
  std::vector<DelayedRemoval> delayedRemovals_;
  uint64_t nextOrder_ = 1;
  uint64_t hierarchyVersion_ = 1;
  uint64_t nextCallSeq_ = 1;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
  bool hasFocus_ = true;
};

}  // namespace engine

#include "engine/core/SceneObject.h"

namespace engine {

template <class T>
T* Runtime::FindObjectOfType() const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy())
      if (T* c = o->GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType() const {
  std::vector<T*> out;
  for (const auto& o : objects_)
    if (o->activeInHierarchy())
      for (T* c : o->GetComponents<T>()) out.push_back(c);
  return out;
}

}  // namespace engine
