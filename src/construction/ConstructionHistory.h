#pragma once
// Undo and redo for the construction kit: every copy built and every quarter turn of the ghost
// is a step. Undoing a build takes the copy away; redoing builds it again at the same pose by
// the kit's own path (ConstructionManager::BuildAt). Turns belong to the ghost they turned:
// once that ghost is built or cancelled they are no longer steps of their own. Ctrl+Z and Ctrl+Y
// on the desktop, the panel's Undo and Redo buttons on a touch screen. It also keeps the list
// of copies built, which is what a saved construction holds.
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace construction {

class ConstructionManager;

struct BuiltObject {
  std::string item;  // the listed template's object name
  engine::Handle<engine::SceneObject> object;
};

class ConstructionHistory : public engine::Component {
 public:
  engine::Handle<ConstructionManager> manager;
  int maxSteps = 100;

  static void Describe(engine::TypeBuilder<ConstructionHistory>& t);

  void Undo();
  void Redo();
  bool CanUndo() const { return undone_ < steps_.size(); }
  bool CanRedo() const { return undone_ > 0; }

  std::vector<BuiltObject> Built() const;
  void ClearAll();
  // Builds through the manager, recorded as the player's own build would be.
  engine::SceneObject* BuildAt(const std::string& item, common::Vector3 p, common::Quaternion q);

  void OnStart() override;
  void OnFrame() override;

 private:
  enum class Kind { Build, Turn };
  struct Step {
    Kind kind;
    std::string item;
    common::Vector3 position;
    common::Quaternion rotation;
    engine::Handle<engine::SceneObject> object;
  };
  void Push(Step s);
  void DropGhostTurns();

  std::deque<Step> steps_;
  std::size_t undone_ = 0;
  std::vector<BuiltObject> built_;
  bool replaying_ = false;
  bool attached_ = false;
};

}  // namespace construction
