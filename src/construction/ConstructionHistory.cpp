/*
 * Holds the steps in one deque, with undone_ counting back from its newest end: the last undone_
 * entries can be redone and those before them can be undone. Listeners set up in OnStart add steps
 * as the manager raises its events, and OnFrame turns key chords into Undo and Redo. built_ is a
 * separate list that also takes in redone copies, while replaying_ keeps a redo from being
 * recorded as a new step.
 */
#include "construction/ConstructionHistory.h"

#include <algorithm>

#include "construction/ConstructionManager.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace construction {

void ConstructionHistory::Describe(engine::TypeBuilder<ConstructionHistory>& t) {
  t.Field("manager", &ConstructionHistory::manager)
      .Field("maxSteps", &ConstructionHistory::maxSteps)
      .Operation("Undo", &ConstructionHistory::Undo)
      .Operation("Redo", &ConstructionHistory::Redo);
}

void ConstructionHistory::OnStart() {
  // A second start would otherwise add the listeners again and record each build twice.
  if (attached_) return;
  attached_ = true;
  if (!manager) manager = GetComponent<ConstructionManager>();
  ConstructionManager* m = manager.get();
  if (!m) {
    log().Warning("ConstructionHistory on " + object().name() + ": no ConstructionManager; nothing to undo");
    return;
  }
  engine::Handle<ConstructionHistory> self(this);
  m->OnBuilt.AddListener([self](engine::SceneObject* o) {
    ConstructionHistory* h = self.get();
    if (!h || !o || !h->manager) return;
    // BuildAt looks templates up by this name. BuildGhost has already ended the placement when it
    // raises OnBuilt, but realObject stays set, so the template can still be read here.
    const std::string item = h->manager->realObject ? h->manager->realObject->name() : o->name();
    // Comes before the replay check because a redo makes a new object, which has to be listed as
    // well.
    h->built_.push_back({item, o});
    if (h->replaying_) return;
    h->DropGhostTurns();
    h->Push({Kind::Build, item, o->transform().position(), o->transform().rotation(), o});
  });
  m->OnGhostTurned.AddListener([self] {
    ConstructionHistory* h = self.get();
    if (h && !h->replaying_) h->Push({Kind::Turn, {}, {}, common::Quaternion::Identity(), nullptr});
  });
}

void ConstructionHistory::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return;
  using engine::input::Key;
  // A quick chord can press and release Ctrl within one frame: pressed counts as held.
  if (!(in->KeyHeld(Key::LeftCtrl) || in->KeyHeld(Key::RightCtrl) || in->KeyPressed(Key::LeftCtrl) ||
        in->KeyPressed(Key::RightCtrl)))
    return;
  const bool shift = in->KeyHeld(Key::LeftShift) || in->KeyHeld(Key::RightShift);
  if (in->KeyPressed(Key::Z)) shift ? Redo() : Undo();
  else if (in->KeyPressed(Key::Y)) Redo();
}

void ConstructionHistory::Push(Step s) {
  // A new step discards whatever could still be redone: with 5 steps and 2 undone, the last two go
  // and the new one becomes the fourth.
  steps_.erase(steps_.end() - static_cast<std::ptrdiff_t>(undone_), steps_.end());
  undone_ = 0;
  steps_.push_back(std::move(s));
  while (steps_.size() > static_cast<std::size_t>(std::max(1, maxSteps))) steps_.pop_front();
}

void ConstructionHistory::DropGhostTurns() {
  // Turns of a ghost that is gone, done or undone, are folded into what was built.
  std::deque<Step> kept;
  std::size_t undoneKept = 0;
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    // Undone steps are recounted as they are kept. For Build, Turn, Build, Turn with 3 undone, the
    // two builds remain and 1 is undone.
    if (steps_[i].kind == Kind::Turn) continue;
    if (i >= steps_.size() - undone_) ++undoneKept;
    kept.push_back(std::move(steps_[i]));
  }
  steps_ = std::move(kept);
  undone_ = undoneKept;
}

void ConstructionHistory::Undo() {
  ConstructionManager* m = manager.get();
  // Done before the CanUndo test, so that after a cancel the next undo reaches the latest build
  // instead of using itself up on turns.
  if (m && !m->ghostObject) DropGhostTurns();
  if (!CanUndo() || !m) return;
  // With 5 steps and 2 undone this is index 2. Once undone_ is 3, Redo's size minus undone_ gives
  // the same index.
  Step& s = steps_[steps_.size() - 1 - undone_];
  ++undone_;
  if (s.kind == Kind::Turn) {
    if (engine::SceneObject* ghost = m->ghostObject.get()) ghost->transform().Rotate(common::Vector3{0.0f, -90.0f, 0.0f});
    return;
  }
  // The copy may already have been removed by other code. Its entry in built_ stays, and Built()
  // filters it out.
  if (engine::SceneObject* o = s.object.get(); o && !o->markedForRemoval()) runtime().Destroy(o);
  s.object = nullptr;
}

void ConstructionHistory::Redo() {
  ConstructionManager* m = manager.get();
  if (!CanRedo() || !m) return;
  Step& s = steps_[steps_.size() - undone_];
  --undone_;
  if (s.kind == Kind::Turn) {
    if (engine::SceneObject* ghost = m->ghostObject.get()) ghost->transform().Rotate(common::Vector3{0.0f, 90.0f, 0.0f});
    return;
  }
  // BuildAt raises OnBuilt. Without this flag the listener would call DropGhostTurns and Push,
  // changing steps_ while s still refers into it.
  replaying_ = true;
  s.object = m->BuildAt(s.item, s.position, s.rotation);
  replaying_ = false;
}

// replaying_ stays false here, so the build becomes an undoable step and clears the redo tail.
engine::SceneObject* ConstructionHistory::BuildAt(const std::string& item, common::Vector3 p, common::Quaternion q) {
  ConstructionManager* m = manager.get();
  return m ? m->BuildAt(item, p, q) : nullptr;
}

std::vector<BuiltObject> ConstructionHistory::Built() const {
  std::vector<BuiltObject> out;
  for (const auto& b : built_)
    if (b.object && !b.object->markedForRemoval()) out.push_back(b);
  return out;
}

void ConstructionHistory::ClearAll() {
  for (auto& b : built_)
    if (engine::SceneObject* o = b.object.get(); o && !o->markedForRemoval()) runtime().Destroy(o);
  built_.clear();
  steps_.clear();
  undone_ = 0;
}

}  // namespace construction
