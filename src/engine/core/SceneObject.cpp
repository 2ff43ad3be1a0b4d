/*
 * Attaches components to an object and works out whether the object is active, calling the
 * component hooks that follow from it. A component gets OnCreate once, when its object is first
 * active in the scene, and OnEnable after that if it is enabled. SetActive and a change of parent
 * both lead to RefreshActive, which settles this object before its children. Hooks can change the
 * object they run on, so flags are set before a hook is called and tested again afterwards.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Runtime.h"

namespace engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : runtime_(&runtime), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    runtime_->log().Warning("Layer " + std::to_string(layer) + " refused for object \"" + name_ + "\": layers are 0..31");
    return;
  }
  layer_ = layer;
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  RefreshActive();
}

void SceneObject::SetKeepOnLoad(bool keep) {
  // Only whole trees survive a load, so the flag belongs to the root.
  transform_.root().object().keepOnLoad_ = keep;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  return Attach(type.create(), &type, type.hooks);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = type;
  raw->hooks_ = hooks;
  // The counter belongs to the runtime, so the numbers rise across all its objects, not just
  // within this one.
  raw->order_ = runtime_->nextOrder_++;
  components_.push_back(std::move(c));
  runtime_->NoteHierarchyChange();
  if (inScene_) {
    runtime_->RegisterHooks(*raw);
    if (activeInHierarchy_) {
      // Set before the hook, so a RefreshActive started from inside OnCreate does not create the
      // component a second time.
      raw->created_ = true;
      raw->OnCreate();
      // OnCreate may have disabled or removed the component or deactivated the object, so all
      // three are checked again.
      if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy_) {
        raw->runnable_ = true;
        raw->OnEnable();
      }
    }
  }
  return raw;
}

void SceneObject::OnParentChanged() { RefreshActive(); }

void SceneObject::RefreshActive() {
  Transform* p = transform_.parent();
  // An object with its own flag on is still inactive under an inactive parent. A prototype or an
  // object outside the scene is inactive whatever its flags say.
  bool now = inScene_ && !isPrototype_ && activeSelf_ && (!p || p->object().activeInHierarchy_);
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    runtime_->NoteHierarchyChange();
    // Iterate by index: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_) continue;
      if (now) {
        if (!c->created_) {
          c->created_ = true;
          c->OnCreate();
        }
        if (c->enabled_ && !c->runnable_ && activeInHierarchy_) {
          c->runnable_ = true;
          c->OnEnable();
        }
      } else {
        // Deactivation ends the component's routines for good.
        c->StopAllRoutines();
        if (c->runnable_) {
          c->runnable_ = false;
          c->OnDisable();
        }
      }
    }
    if (now != activeInHierarchy_) return;  // a hook flipped it back; that call handled the rest
  }
  // Children read this object's activeInHierarchy_, so they are refreshed after it is settled.
  for (Transform* child : transform_.children()) child->object().RefreshActive();
}

}  // namespace engine
