#pragma once
// What the player built, and the steps to take it back. Sits on the builder's object next to
// the placer and the remover and watches them: every placing (through the placer's place
// notification and its last placed object), every snapped turn of the ghost, and every removal
// of a built object becomes a step. Undo takes the last step back (a placed object goes, a
// turn turns back, a removed object comes back as the same item at the same pose); Redo does it
// again. A new step drops the steps that were undone. Ctrl+Z and Ctrl+Y on the desktop, the
// panel's Undo and Redo buttons on a touch screen.
//
// It also keeps the list of objects the builder placed, which is what a saved build holds.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "building/BuildItem.h"
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace BuildSystem {

class ObjectPlacer;
class ObjectRemover;

struct PlacedObject {
  std::shared_ptr<BuildItem> item;
  engine::Handle<engine::SceneObject> object;
  // The same for an object placed, removed and brought back: the steps name objects by it.
  uint64_t id = 0;
};

// Keeps the player's item, ghost and yaw across placings made from code (undo, loading a
// build), which go through the placer's own steps and so change them.
class PlacerRestore {
 public:
  explicit PlacerRestore(ObjectPlacer& placer);
  ~PlacerRestore();
  PlacerRestore(const PlacerRestore&) = delete;
  PlacerRestore& operator=(const PlacerRestore&) = delete;

 private:
  engine::Handle<ObjectPlacer> placer_;
  std::shared_ptr<BuildItem> item_;
  bool hadGhost_;
  float yaw_;
};

class BuildHistory : public engine::Component {
 public:
  // The oldest steps are forgotten past this many.
  int maxSteps = 100;

  static void Describe(engine::TypeBuilder<BuildHistory>& t);

  void Undo();
  void Redo();
  bool CanUndo() const { return undone_ < steps_.size(); }
  bool CanRedo() const { return undone_ > 0; }
  std::size_t stepCount() const { return steps_.size() - undone_; }

  // The built objects still in the scene, in the order they were placed.
  std::vector<PlacedObject> Placed() const;
  // Removes every built object and forgets every step (a loaded build starts afresh).
  void ClearAll();

  // Ties the history to a placer and remover; OnStart does it with those on the same object.
  void Attach(ObjectPlacer* placer, ObjectRemover* remover);

  void OnStart() override;
  void OnFrame() override;

 private:
  enum class Kind { Place, Turn, Remove };
  struct Step {
    Kind kind;
    std::shared_ptr<BuildItem> item;
    common::Vector3 position;
    common::Quaternion rotation;
    float yawFrom = 0.0f, yawTo = 0.0f;
    uint64_t id = 0;  // the placed object's
  };

  void Push(Step step);
  void Track(const std::shared_ptr<BuildItem>& item, engine::SceneObject* o, uint64_t id);
  // Puts the item at the pose through the placer, then hands the player their own item and
  // placing state back.
  void PlaceBack(const Step& s);
  void TakeAway(uint64_t id);
  void WatchYaw();

  engine::Handle<ObjectPlacer> placer_;
  engine::Handle<ObjectRemover> remover_;
  std::deque<Step> steps_;
  std::size_t undone_ = 0;  // steps at the back that are undone (redo takes them again)
  std::vector<PlacedObject> placed_;
  uint64_t nextId_ = 1;
  float lastYaw_ = 0.0f;
  bool replaying_ = false;
  bool attached_ = false;
};

}  // namespace BuildSystem
