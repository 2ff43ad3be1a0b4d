/*
 * Records placings, removals and turns as steps and plays them backwards or forwards. The placer's
 * and remover's events feed Push, while turns are found by comparing the placer's yaw with
 * `lastYaw_`. `steps_` runs from oldest to newest and its last `undone_` entries are the ones Redo
 * can repeat. `placed_` ties each tracked object to a step id, which outlives the object itself.
 * Attach has to run before anything is recorded.
 */
#include "building/BuildHistory.h"

#include <algorithm>

#include "building/ObjectPlacer.h"
#include "building/ObjectRemover.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace BuildSystem {

PlacerRestore::PlacerRestore(ObjectPlacer& placer)
    : placer_(&placer),
      item_(placer.objectToPlace),
      hadGhost_(static_cast<bool>(placer.ghostObjInstance)),
      yaw_(placer.objectSnapCurrentRotaion) {}

// Puts back the item and yaw first, since a ghost rebuilt here is made from them. A ghost that was
// not there before is removed; one that was is rebuilt only if the item changed. Nothing happens
// if the placer has gone.
PlacerRestore::~PlacerRestore() {
  ObjectPlacer* p = placer_.get();
  if (!p) return;
  const bool changedItem = p->objectToPlace != item_;
  p->objectToPlace = item_;
  p->objectSnapCurrentRotaion = yaw_;
  if (!hadGhost_) p->DestroyGhostObject();
  else if (changedItem) p->CreateGhostObject();
}

void BuildHistory::Describe(engine::TypeBuilder<BuildHistory>& t) {
  t.Field("maxSteps", &BuildHistory::maxSteps)
      .Operation("Undo", &BuildHistory::Undo)
      .Operation("Redo", &BuildHistory::Redo);
}

void BuildHistory::OnStart() {
  // An earlier Attach stands: a second one would subscribe again and record each placing twice.
  if (!attached_) Attach(GetComponent<ObjectPlacer>(), GetComponent<ObjectRemover>());
}

void BuildHistory::Attach(ObjectPlacer* placer, ObjectRemover* remover) {
  attached_ = true;
  placer_ = placer;
  remover_ = remover;
  // The listeners may outlive this component, so they capture a handle and test it instead of
  // holding `this`.
  engine::Handle<BuildHistory> self(this);
  if (placer) {
    lastYaw_ = placer->objectSnapCurrentRotaion;
    // A turn made just before a placing is its own step, before the placing.
    placer->OnGhostObjectDestroy.AddListener([self] {
      if (BuildHistory* h = self.get()) h->WatchYaw();
    });
    // A fresh ghost may start at yaw 0 (reset after placing): that is no turn of the player's.
    placer->OnGhostObjectCreation.AddListener([self] {
      BuildHistory* h = self.get();
      if (h && h->placer_) h->lastYaw_ = h->placer_->objectSnapCurrentRotaion;
    });
    placer->OnGhostObjectPlace.AddListener([self] {
      BuildHistory* h = self.get();
      // PlaceBack goes through the placer too; `replaying_` keeps its placing from being recorded
      // as a new step, which would wipe the steps left to redo.
      if (!h || h->replaying_ || !h->placer_) return;
      h->WatchYaw();
      engine::SceneObject* o = h->placer_->LastPlaced();
      if (!o) return;
      Step s{Kind::Place, h->placer_->objectToPlace, o->transform().position(), o->transform().rotation()};
      s.id = h->nextId_++;
      h->Track(s.item, o, s.id);
      h->Push(std::move(s));
    });
  } else {
    log().Warning("BuildHistory on " + object().name() + ": no ObjectPlacer on the object; nothing to undo");
  }
  if (remover) {
    remover->OnObjectRemove.AddListener([self](engine::SceneObject* o) {
      BuildHistory* h = self.get();
      if (!h || !o) return;
      auto it = std::find_if(h->placed_.begin(), h->placed_.end(),
                             [o](const PlacedObject& p) { return p.object.get() == o; });
      // Only what the builder placed can be brought back: its item is known.
      if (it == h->placed_.end()) return;
      // Everything needed from the object and its entry is copied before the erase, which
      // invalidates `it`. Keeping the id lets Undo bring the object back under the number its
      // Place step already uses.
      Step s{Kind::Remove, it->item, o->transform().position(), o->transform().rotation()};
      s.id = it->id;
      h->placed_.erase(it);
      h->Push(std::move(s));
    });
  }
}

void BuildHistory::OnFrame() {
  WatchYaw();
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return;
  using engine::input::Key;
  // A quick chord can press and release Ctrl within one frame: pressed counts as held.
  const bool ctrl = in->KeyHeld(Key::LeftCtrl) || in->KeyHeld(Key::RightCtrl) || in->KeyPressed(Key::LeftCtrl) ||
                    in->KeyPressed(Key::RightCtrl);
  if (!ctrl) return;
  const bool shift = in->KeyHeld(Key::LeftShift) || in->KeyHeld(Key::RightShift);
  // Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo; if Z and Y are pressed in one frame, Z wins.
  if (in->KeyPressed(Key::Z)) shift ? Redo() : Undo();
  else if (in->KeyPressed(Key::Y)) Redo();
}

// Records the difference since the last look as a single Turn step, so several changes between two
// looks become one. Undo and Redo set `lastYaw_` along with the placer's yaw, so their own turns
// are not seen as new.
void BuildHistory::WatchYaw() {
  ObjectPlacer* p = placer_.get();
  if (!p || replaying_) return;
  const float yaw = p->objectSnapCurrentRotaion;
  if (yaw == lastYaw_) return;
  // Face-me and continuous turning change the yaw every frame on their own: no steps.
  if (!p->faceMe && !p->useContinuousRotation) {
    Step s{Kind::Turn, nullptr, {}, common::Quaternion::Identity()};
    s.yawFrom = lastYaw_;
    s.yawTo = yaw;
    lastYaw_ = yaw;
    Push(std::move(s));
  }
  // Reached in the automatic modes too, so switching them off does not leave one large turn to
  // record.
  lastYaw_ = yaw;
}

// A new step drops the undone ones: with 5 steps and 2 undone, the last 2 go and the new one
// becomes the fourth. The oldest steps then fall off beyond `maxSteps`, which counts as 1 if set
// lower.
void BuildHistory::Push(Step step) {
  steps_.erase(steps_.end() - static_cast<std::ptrdiff_t>(undone_), steps_.end());
  undone_ = 0;
  steps_.push_back(std::move(step));
  while (steps_.size() > static_cast<std::size_t>(std::max(1, maxSteps))) steps_.pop_front();
}

void BuildHistory::Undo() {
  // Records a turn not yet seen, so that this Undo takes back that turn and not the step before
  // it.
  WatchYaw();
  if (!CanUndo()) return;
  // With 5 steps and 1 undone this is index 3, the newest step still in effect.
  Step& s = steps_[steps_.size() - 1 - undone_];
  ++undone_;
  switch (s.kind) {
    case Kind::Place: TakeAway(s.id); break;
    case Kind::Remove: PlaceBack(s); break;
    case Kind::Turn:
      if (placer_) placer_->objectSnapCurrentRotaion = lastYaw_ = s.yawFrom;
      break;
  }
}

void BuildHistory::Redo() {
  // A turn not yet seen is pushed here and drops the undone steps, leaving nothing to redo.
  WatchYaw();
  if (!CanRedo()) return;
  // Mirrors Undo: with 5 steps and 2 undone this is index 3, the oldest undone step.
  Step& s = steps_[steps_.size() - undone_];
  --undone_;
  switch (s.kind) {
    case Kind::Place: PlaceBack(s); break;
    case Kind::Remove: TakeAway(s.id); break;
    case Kind::Turn:
      if (placer_) placer_->objectSnapCurrentRotaion = lastYaw_ = s.yawTo;
      break;
  }
}

// Places through the placer, as the player's own placing does, with `keep` restoring the placer's
// item, yaw and ghost at the end of the block.
void BuildHistory::PlaceBack(const Step& s) {
  ObjectPlacer* placer = placer_.get();
  if (!placer || !s.item) return;
  engine::SceneObject* o = nullptr;
  {
    PlacerRestore keep(*placer);
    replaying_ = true;
    o = placer->PlaceAt(s.item, s.position, s.rotation);
    replaying_ = false;
  }
  // The new object takes the old id, so that later undo and redo steps still find it.
  if (o) Track(s.item, o, s.id);
}

// Looks the object up by id because an object placed back is a different one from the first. The
// entry goes even if its object has already been destroyed; an unknown id does nothing.
void BuildHistory::TakeAway(uint64_t id) {
  for (auto it = placed_.begin(); it != placed_.end(); ++it) {
    if (it->id != id) continue;
    if (engine::SceneObject* o = it->object.get(); o && !o->markedForRemoval()) runtime().Destroy(o);
    placed_.erase(it);
    return;
  }
}

void BuildHistory::Track(const std::shared_ptr<BuildItem>& item, engine::SceneObject* o, uint64_t id) {
  placed_.push_back({item, o, id});
}

// Returns copies without the objects that are gone or about to go; their entries stay in
// `placed_`.
std::vector<PlacedObject> BuildHistory::Placed() const {
  std::vector<PlacedObject> out;
  for (const auto& p : placed_)
    if (p.object && !p.object->markedForRemoval()) out.push_back(p);
  return out;
}

// The steps go with the objects, since undoing a removal would otherwise bring one back. `nextId_`
// runs on, so old ids are not reused.
void BuildHistory::ClearAll() {
  for (auto& p : placed_)
    if (engine::SceneObject* o = p.object.get(); o && !o->markedForRemoval()) runtime().Destroy(o);
  placed_.clear();
  steps_.clear();
  undone_ = 0;
}

}  // namespace BuildSystem
