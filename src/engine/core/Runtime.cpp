/*
 * Drives one game instance frame by frame and owns what lives in it. Tick runs the phases in a
 * fixed order over lists of raw component pointers, while ownership sits in objects_, staged_ and
 * the template store. New objects are built in staged_ and reach objects_ and the hook lists
 * through Commit. Destroy only queues; ProcessRemovals later runs the closing hooks, clears the
 * raw pointers from the lists and then frees the memory, so hooks can request removals while a
 * list is being walked. Delayed calls and removals are kept with a due time on the scaled clock
 * and hold handles instead of raw pointers.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/ContentDir.h"
#include "engine/core/SceneObject.h"

namespace engine {

Runtime::Runtime(RuntimeOptions options)
    : time_(log_), templates_(*this), scenes_(*this) {
  // The log is set up first because the loads below write to it, and contentDir_ must be known
  // before ContentPath can build the layer file's path.
  log_.SetEcho(options.echoLog);
  log_.SetCapture(options.captureLog);
  contentDir_ = options.contentDir.empty() ? FindContentDir() : options.contentDir;
  layers_.Load(ContentPath("config/layers.json"), log_);
  scenes_.LoadBuildList();
}

Runtime::~Runtime() {
  tearingDown_ = true;
  // Objects go while the services still exist, because their OnDisable and OnDestroy hooks run in
  // here and may call a service.
  DestroyEverything();
  templates_.Clear();
  // Services go in reverse order of installation: later ones may use earlier ones.
  while (!services_.empty()) services_.pop_back();
}

std::string Runtime::ContentPath(std::string_view relative) const {
  // With no content folder the path is passed through unchanged, so it resolves against the
  // working directory. Otherwise "/data" and "config/layers.json" give "/data/config/layers.json".
  if (contentDir_.empty()) return std::string(relative);
  return contentDir_ + "/" + std::string(relative);
}

// --- frame -------------------------------------------------------------------

void Runtime::Tick(float frameSeconds) {
  time_.BeginFrame(frameSeconds);
  routines_.SetClocks(time_.time(), time_.realtimeSinceStartup());
  for (auto& s : services_) s.service->OnFrameBegin();

  // Anything created before this frame gets its started hook before any fixed step.
  FlushStarts();
  RunFixedSteps();
  // Components created during the fixed steps need this second pass: RunHookList skips whatever
  // has not started, so they would otherwise miss this frame's OnFrame.
  FlushStarts();

  RunHookList<kHookFrame, &Component::OnFrame>(frameHooks_);
  // Handed over again right before RunDue, so routines are judged by the time as it stands after
  // the fixed steps and frame hooks.
  routines_.SetClocks(time_.time(), time_.realtimeSinceStartup());
  routines_.RunDue();
  RunDelayedCalls();
  RunDelayedRemovals();

  RunHookList<kHookLateFrame, &Component::OnLateFrame>(lateHooks_);
  for (auto& s : services_) s.service->OnRender();
  for (auto& s : services_) s.service->OnGuiBegin();
  RunHookList<kHookGui, &Component::OnGui>(guiHooks_);
  for (auto& s : services_) s.service->OnGuiEnd();
  routines_.RunEndOfFrame();

  // Freeing waits until the hook lists have been walked, since those hold raw pointers. It also
  // comes before a scene load, so the load does not meet objects already queued for removal.
  ProcessRemovals();
  if (scenes_.loadPending()) scenes_.ProcessPending();
  for (auto& s : services_) s.service->OnFrameEnd();
}

void Runtime::RunFixedSteps() {
  // May run zero times or several times in a frame. Removals are not processed between steps, so
  // an object destroyed in one step still gets its hooks in the following ones.
  while (time_.TakeFixedStep()) {
    time_.BeginFixedStep();
    RunHookList<kHookFixedStep, &Component::OnFixedStep>(fixedHooks_);
    for (auto& s : services_) s.service->OnFixedStep();
    time_.EndFixedStep();
  }
}

template <uint32_t Bit, void (Component::*Hook)()>
void Runtime::RunHookList(std::vector<Component*>& list) {
  // Components added while the list runs start next frame; the size is fixed up front.
  const std::size_t n = list.size();
  // Goes by index because a hook may create components, and the resulting push_back can reallocate
  // the list and invalidate iterators.
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // A component created in OnFrame is already in lateHooks_ when that list runs, but started_ is
    // still false, so its OnLateFrame waits until a FlushStarts has called OnStart.
    if (c && c->runnable_ && c->started_) (c->*Hook)();
  }
}

void Runtime::FlushStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> batch;
  // Taking the whole list leaves pendingStart_ empty, so what is found there later was either
  // parked by this loop or registered by an OnStart hook.
  batch.swap(pendingStart_);
  // The size is read again on each turn because batch grows inside the loop.
  for (std::size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->runnable_) {
      pendingStart_.push_back(c);  // started once it is enabled and active
      continue;
    }
    // Set before the hook runs, so the component already counts as started if OnStart leads back
    // into this code.
    c->started_ = true;
    c->OnStart();
    // Components made by that hook are started in this same pass.
    if (!pendingStart_.empty()) {
      // Copies the startable entries to batch, then erases them with the same condition, so a
      // component is in one list or the other. Entries that are not runnable stay parked, and one
      // that an OnStart hook has just enabled is picked up here too.
      for (Component* p : pendingStart_)
        if (p && p->runnable_ && !p->started_) batch.push_back(p);
      pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                         [](Component* p) { return p && p->runnable_ && !p->started_; }),
                          pendingStart_.end());
    }
  }
}

void Runtime::RegisterHooks(Component& c) {
  // hooks_ is a bit mask that picks the frame lists. The pending list takes the component whatever
  // its mask, since OnStart is what opens the gate in RunHookList.
  if (c.hooks_ & kHookFrame) frameHooks_.push_back(&c);
  if (c.hooks_ & kHookLateFrame) lateHooks_.push_back(&c);
  if (c.hooks_ & kHookFixedStep) fixedHooks_.push_back(&c);
  if (c.hooks_ & kHookGui) guiHooks_.push_back(&c);
  pendingStart_.push_back(&c);
}

// --- objects -------------------------------------------------------------------

SceneObject* Runtime::CreateStaged(std::string name, bool prototype) {
  auto o = std::make_unique<SceneObject>(*this, std::move(name));
  o->order_ = nextOrder_++;
  o->isPrototype_ = prototype;
  // Taken before the move, which leaves the unique_ptr empty.
  SceneObject* raw = o.get();
  // Prototypes belong to the template store from the start. Other objects stay in staged_ until
  // Commit adopts them or Discard frees them.
  if (prototype) templates_.owned_.push_back(std::move(o));
  else staged_.push_back(std::move(o));
  return raw;
}

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
  SceneObject* o = CreateStaged(std::move(name), false);
  // The parent is set before Commit, so the first activity refresh already takes the parent's
  // state into account.
  if (parent) o->transform().SetParent(&parent->transform(), false);
  Commit({o});
  return o;
}

void Runtime::Commit(const std::vector<SceneObject*>& built) {
  std::unordered_set<const SceneObject*> set(built.begin(), built.end());
  // Walks staged_ rather than built, so objects_ receives the batch in the order it was staged.
  for (auto it = staged_.begin(); it != staged_.end();) {
    if (set.count(it->get())) {
      objects_.push_back(std::move(*it));
      it = staged_.erase(it);
    } else {
      ++it;
    }
  }
  // The whole batch is marked and registered before the first RefreshActive, so a hook that looks
  // at another object of the batch finds it in the scene. Only the tops of the new trees are
  // refreshed directly: for P with child C under a live object, P qualifies because its parent is
  // outside the set, and C is skipped.
  for (SceneObject* o : built) {
    o->inScene_ = true;
    for (auto& c : o->components_) RegisterHooks(*c);
  }
  // Created and enabled hooks, object by object in build order; parents come before children.
  for (SceneObject* o : built)
    if (!o->transform().parent() || !set.count(&o->transform().parent()->object())) o->RefreshActive();
}

void Runtime::Discard(const std::vector<SceneObject*>& built) {
  std::unordered_set<const SceneObject*> set(built.begin(), built.end());
  // Detaching first keeps a surviving parent from holding a pointer to a freed child, and makes
  // the order of freeing within the tree irrelevant.
  for (SceneObject* o : built) o->transform().SetParent(nullptr, false);
  auto drop = [&](std::vector<std::unique_ptr<SceneObject>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return set.count(p.get()) != 0; }), v.end());
  };
  drop(staged_);
  drop(templates_.owned_);
}

SceneObject* Runtime::CloneStaged(const SceneObject& original, bool prototype, std::vector<SceneObject*>& built) {
  // Records which copy stands for which original. Pass 2 needs it complete, because a field may
  // refer to an object that is copied later than the one holding the field.
  CloneMap map;
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  // Pass 1: objects and empty components, so that every reference has somewhere to point.
  std::function<SceneObject*(const SceneObject&, SceneObject*)> copyTree = [&](const SceneObject& src, SceneObject* parent) {
    SceneObject* dst = CreateStaged(src.name(), prototype);
    // Appended before the children are visited, which gives the parents-first order that Commit's
    // hooks rely on.
    built.push_back(dst);
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    // The copied root has no parent here; the Instantiate overloads place it afterwards. Below it,
    // parenting comes first and the local values are then written over it.
    if (parent) dst->transform().SetParent(&parent->transform(), false);
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    map.objects[&src] = dst;
    pairs.push_back({&src, dst});
    for (const auto& c : src.components_) {
      if (c->destroyed_) continue;
      if (!c->type_) {
        log_.Warning("Cannot copy component " + std::string(typeid(*c).name()) + " of \"" + src.name() +
                     "\": its type is not registered");
        // Leaving it out of the map as well makes pass 2 skip it.
        continue;
      }
      Component* nc = dst->AddComponent(*c->type_);
      nc->enabled_ = c->enabled_;
      map.components[c.get()] = nc;
    }
    for (Transform* child : src.transform().children()) copyTree(child->object(), dst);
    return dst;
  };
  SceneObject* root = copyTree(original, nullptr);
  // Pass 2: field values, with references into the copied tree remapped.
  for (auto& [src, dst] : pairs) {
    (void)dst;
    for (const auto& c : src->components_) {
      auto it = map.components.find(c.get());
      // Destroyed and unregistered components were not copied in pass 1, so they have no
      // counterpart to fill.
      if (it == map.components.end()) continue;
      for (const FieldInfo& f : c->type_->fields) f.copy(*c, *it->second, map);
    }
  }
  return root;
}

SceneObject* Runtime::Instantiate(const SceneObject& original) {
  std::vector<SceneObject*> built;
  SceneObject* root = CloneStaged(original, false, built);
  // A live original keeps its world pose in the copy.
  if (!original.isPrototype()) {
    // The copy starts without a parent and with only the local pose. An original at local x = 1
    // under an unrotated, unscaled parent at x = 10 would otherwise appear at 1 instead of 11.
    root->transform().SetPosition(original.transform().position());
    root->transform().SetRotation(original.transform().rotation());
  }
  Commit(built);
  return root;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, common::Vector3 position, common::Quaternion rotation,
                                  SceneObject* parent) {
  std::vector<SceneObject*> built;
  SceneObject* root = CloneStaged(original, false, built);
  if (parent) root->transform().SetParent(&parent->transform(), false);
  // Set after parenting, so position and rotation are world values even when a parent is given.
  root->transform().SetPositionAndRotation(position, rotation);
  Commit(built);
  return root;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, SceneObject* parent, bool worldPositionStays) {
  std::vector<SceneObject*> built;
  SceneObject* root = CloneStaged(original, false, built);
  // Before this call the root's local values are also its world pose. With worldPositionStays that
  // pose is kept; without it the same numbers become an offset from the parent.
  if (parent) root->transform().SetParent(&parent->transform(), worldPositionStays);
  Commit(built);
  return root;
}

void Runtime::Destroy(SceneObject* object, float delay) {
  // Prototypes are owned by the template store, not by objects_, so they are left alone here.
  if (!object || object->isPrototype()) return;
  if (delay > 0.0f) {
    delayedRemovals_.push_back({time_.time() + static_cast<double>(delay), object, nullptr});
    return;
  }
  // The flag keeps an object from being queued twice. A delayed request does not set it, so an
  // immediate Destroy still works in the meantime.
  if (object->markedForRemoval_) return;
  object->markedForRemoval_ = true;
  removals_.push_back(object);
}

void Runtime::Destroy(Component* component, float delay) {
  if (!component) return;
  if (delay > 0.0f) {
    delayedRemovals_.push_back({time_.time() + static_cast<double>(delay), nullptr, component});
    return;
  }
  // Components carry no such mark, so the same one can be queued repeatedly; ProcessRemovals
  // filters the duplicates.
  componentRemovals_.push_back(component);
}

void Runtime::RunDelayedRemovals() {
  if (delayedRemovals_.empty()) return;
  double now = time_.time();
  std::vector<DelayedRemoval> due;
  for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
    // With a delay of 2 requested at time 10 the entry is due at 12. The first frame to reach 12
    // queues the removal here and frees the object later in the same Tick.
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = delayedRemovals_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& d : due) {
    // An entry fills only one of the two handles, so at most one of these calls happens.
    if (d.object) Destroy(d.object.get());
    if (d.component) Destroy(d.component.get());
  }
}

void Runtime::MarkSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
  // Only collects, parent before children, and changes no flag on the objects.
  out.push_back(o);
  for (Transform* c : o->transform().children()) MarkSubtree(&c->object(), out);
}

void Runtime::ProcessRemovals() {
  // Hooks of removed objects may remove more; go round until nothing is left.
  while (!removals_.empty() || !componentRemovals_.empty()) {
    std::vector<Component*> comps;
    // Swapped out so that hooks can queue further removals without disturbing this round; the
    // outer loop picks those up.
    comps.swap(componentRemovals_);
    std::unordered_set<Component*> seen;
    std::vector<Component*> freeing;
    for (Component* c : comps) {
      if (!seen.insert(c).second || c->destroyed_) continue;
      // The handle may be stale by now: only act on components still owned by a live object.
      freeing.push_back(c);
    }
    if (!freeing.empty()) NoteHierarchyChange();
    for (Component* c : freeing) {
      c->destroyed_ = true;
      // OnDisable is sent only to a component that is running, and OnDestroy only to one that was
      // created.
      if (c->runnable_) {
        c->runnable_ = false;
        c->OnDisable();
      }
      if (c->created_) c->OnDestroy();
    }
    if (!freeing.empty()) {
      // Must come before the erase below, which deletes the components the hook lists still point
      // to.
      PruneHookLists(std::unordered_set<Component*>(freeing.begin(), freeing.end()));
      for (Component* c : freeing) {
        auto& list = c->object_->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }), list.end());
      }
    }

    std::vector<SceneObject*> roots;
    roots.swap(removals_);
    std::vector<SceneObject*> doomedObjects;
    std::unordered_set<SceneObject*> inDoomed;
    for (SceneObject* r : roots) {
      std::vector<SceneObject*> sub;
      MarkSubtree(r, sub);
      // If P and its child C were both destroyed, P's subtree yields P and C, and C's own entry
      // yields C again; the set drops the repeat.
      for (SceneObject* s : sub)
        if (inDoomed.insert(s).second) doomedObjects.push_back(s);
    }
    FreeObjects(doomedObjects);
  }
}

void Runtime::PruneHookLists(const std::unordered_set<Component*>& doomed) {
  auto prune = [&](std::vector<Component*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [&](Component* c) { return doomed.count(c) != 0; }), v.end());
  };
  prune(frameHooks_);
  prune(lateHooks_);
  prune(fixedHooks_);
  prune(guiHooks_);
  prune(pendingStart_);
  // Covers a component that a hook queued while it was already being torn down; the next round
  // would otherwise use a freed pointer.
  prune(componentRemovals_);
}

void Runtime::FreeObjects(std::vector<SceneObject*>& doomed) {
  if (doomed.empty()) return;
  NoteHierarchyChange();
  std::unordered_set<SceneObject*> set(doomed.begin(), doomed.end());
  // Disabled first (children with their parents), then told they are destroyed.
  for (SceneObject* o : doomed) {
    // Children get the mark too, so a hook calling Destroy on one of them returns early and leaves
    // no pointer to freed memory in removals_.
    o->markedForRemoval_ = true;
    for (auto& c : o->components_) {
      c->StopAllRoutines();
      if (c->runnable_) {
        c->runnable_ = false;
        c->OnDisable();
      }
    }
    // From here on StartRoutine refuses this object's components and the finders pass it over.
    o->activeInHierarchy_ = false;
  }
  for (SceneObject* o : doomed)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      // By index, since OnDestroy may change the list. Components already destroyed on their own
      // are not told twice.
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->created_) c->OnDestroy();
    }
  // Gathered after the hooks, so components added by them are pruned as well.
  std::unordered_set<Component*> comps;
  for (SceneObject* o : doomed)
    for (auto& c : o->components_) comps.insert(c.get());
  PruneHookLists(comps);
  // Unhook from surviving parents, then free. A doomed object's children are doomed too.
  for (SceneObject* o : doomed) {
    Transform* p = o->transform().parent();
    // The parent's child list is edited only if the parent survives; otherwise it is freed along
    // with the object.
    if (p && !set.count(&p->object())) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &o->transform()), sib.end());
    }
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [&](const auto& p) { return set.count(p.get()) != 0; }),
                 objects_.end());
}

void Runtime::DestroyEverything() {
  std::vector<SceneObject*> all;
  for (auto& o : objects_) all.push_back(o.get());
  FreeObjects(all);
  // Staged objects were never committed, so they are dropped without any hooks.
  staged_.clear();
}

// --- finding -------------------------------------------------------------------

SceneObject* Runtime::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Runtime::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

SceneObject* Runtime::Find(std::string_view name) const {
  auto slash = name.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& o : objects_)
      if (o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
  }
  // A path: the first segment names a root object, each further one a direct child.
  std::string_view first = name.substr(0, slash);
  for (const auto& o : objects_) {
    // Several roots may share a name; if the path fails under one, the loop goes on to the next.
    if (!o->activeInHierarchy_ || o->transform().parent() || o->name_ != first) continue;
    Transform* t = &o->transform();
    std::string_view rest = name.substr(slash + 1);
    // For "A/B/C", rest starts as "B/C": the first turn finds B and leaves "C", the second finds C
    // and leaves nothing. A path ending in a slash, such as "A/", leaves rest empty at once and
    // yields A itself.
    while (t && !rest.empty()) {
      auto next = rest.find('/');
      t = t->Find(rest.substr(0, next));
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    if (t && t->object().activeInHierarchy_) return &t->object();
  }
  return nullptr;
}

std::vector<SceneObject*> Runtime::AllObjects() const {
  // A snapshot, so NotifyFocus and Quit can run hooks that add to objects_ without upsetting their
  // loops.
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_) out.push_back(o.get());
  return out;
}

// --- routines and delayed calls ------------------------------------------------

void Runtime::StartRoutine(Component& c, Routine r) {
  if (!c.object().activeInHierarchy() || c.destroyed_) {
    log_.Warning("Routine not started: object \"" + c.object().name() + "\" is inactive");
    return;
  }
  // Made on first use and then shared by the component's routines.
  if (!c.routineToken_) c.routineToken_ = new RoutineToken;
  routines_.Start(std::move(r), c.routineToken_);
}

void Runtime::ScheduleCall(Component& c, std::string_view operation, float delay, float repeatRate) {
  // The name is resolved now, so an unknown operation is reported at the time of the request. A
  // component without a registered type has no operations to find.
  const OperationInfo* op = c.type_ ? c.type_->FindOperation(operation) : nullptr;
  if (!op) {
    log_.Error("Delayed call of unknown operation \"" + std::string(operation) + "\" on " + c.typeName() +
               " of object \"" + c.object().name() + "\"");
    return;
  }
  // A negative delay counts as zero. At time 5 a delay of 1.5 is due at 6.5; the sequence number
  // settles the order of calls due at the same moment.
  calls_.push_back({time_.time() + static_cast<double>(std::max(0.0f, delay)), nextCallSeq_++, &c, op, repeatRate});
}

void Runtime::CancelCalls(Component& c, std::string_view operation) {
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [&](const DelayedCall& d) {
                                return d.target.get() == &c && (operation.empty() || d.op->name == operation);
                              }),
               calls_.end());
}

bool Runtime::HasCall(const Component& c, std::string_view operation) const {
  for (const auto& d : calls_)
    if (d.target.get() == &c && (operation.empty() || d.op->name == operation)) return true;
  return false;
}

void Runtime::RunDelayedCalls() {
  if (calls_.empty()) return;
  double now = time_.time();
  std::vector<DelayedCall> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (!it->target) {
      it = calls_.erase(it);
    } else if (it->due <= now) {
      // Due calls are moved out first, so operations can schedule new ones freely while they run.
      due.push_back(*it);
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& d : due) {
    Component* c = d.target.get();
    // An inactive object's call is dropped, not postponed, and because this comes before the
    // requeue a repeating call ends here too.
    if (!c || c->destroyed_ || !c->object().activeInHierarchy()) continue;
    if (d.repeatRate > 0.0f) {
      // Counted from the due time, not from now, so late frames cause no drift. A call due at 6.0
      // with rate 0.5 that runs at 6.7 is requeued for 6.5 and runs again next frame, once per
      // frame until it catches up. Requeuing before the call lets the operation cancel its own
      // repetition.
      d.due += static_cast<double>(d.repeatRate);
      calls_.push_back(d);
    }
    d.op->call(*c, Json());
  }
}

void Runtime::NotifySceneUnloaded() {
  for (auto& s : services_) s.service->OnSceneUnloaded();
}

void Runtime::NotifySceneLoaded() {
  for (auto& s : services_) s.service->OnSceneLoaded();
}

// --- application -----------------------------------------------------------------

void Runtime::NotifyFocus(bool hasFocus) {
  // Stored before anyone is told, so a hook that reads hasFocus() gets the new value.
  hasFocus_ = hasFocus;
  for (auto& s : services_) s.service->OnFocus(hasFocus);
  for (SceneObject* o : AllObjects())
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i]->runnable_) o->components_[i]->OnFocus(hasFocus);
}

void Runtime::Quit() {
  if (quitRequested_) return;
  // Set before the hooks, so a Quit called from OnQuit returns at once. Nothing is destroyed here;
  // that is left to the destructor.
  quitRequested_ = true;
  for (SceneObject* o : AllObjects())
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      if (o->components_[i]->runnable_) o->components_[i]->OnQuit();
  for (auto& s : services_) s.service->OnQuit();
}

}  // namespace engine
