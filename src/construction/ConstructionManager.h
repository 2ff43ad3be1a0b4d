#pragma once
// The construction kit's controller. CreateGhostObject(name) shows a see-through copy (the
// ghost) of a listed template on the surface at the centre of the screen; each new tap on a
// surface moves it there, tinted `ableAreaColor` where the surface's tag is the one the
// template's ConstructionObject asks for and `notAbleAreaColor` elsewhere; the panel's Build,
// Rotate and Cancel then act on it. `constructionMode` is true while a ghost is out, and the
// touch camera stands still meanwhile.
//
// BuildGhost, RotateGhost and CancelGhost are what the panel's buttons do; code that records
// or replays builds calls them (or watches BuildGhost's result) rather than the buttons.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/Colour.h"
#include "common/Vector.h"
#include "construction/ConstructionUI.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/ui/UiEvent.h"

namespace construction {

class ConstructionManager : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> constructionItems;
  // Defaults as the kit has always had them: 255, not 1, in the lit channel (it saturates).
  common::Colour ableAreaColor{0.0f, 255.0f, 0.0f, 1.0f};
  common::Colour notAbleAreaColor{255.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<engine::render::Material> transParentMaterial;
  engine::Handle<ConstructionUI> uiManager;
  engine::Handle<engine::SceneObject> rootObject;
  static bool constructionMode;
  engine::Handle<engine::SceneObject> ghostObject;
  engine::Handle<engine::SceneObject> realObject;

  static void Describe(engine::TypeBuilder<ConstructionManager>& t);

  void OnFrame() override;

  void CreateGhostObject(const std::string& objName);

  // Builds a copy of the template where the ghost stands when `area` allows it (otherwise the
  // warning), then ends the placement. Returns the copy, or null when nothing was built.
  engine::SceneObject* BuildGhost(engine::SceneObject* area);
  // A quarter turn of the ghost about its own up axis.
  void RotateGhost();
  // Ends the placement without building.
  void CancelGhost();
  // A tap (or click) at a screen point: moves the ghost to the surface there, if any.
  void TapAt(common::Vector2 screenPoint);

  // Builds the listed template `objName` at a given pose by the player's own path: a ghost of
  // it at that pose, then BuildGhost on the surface under it (so a surface that does not allow
  // it builds nothing, with the warning). Ends any placement under way. Returns the copy or
  // null. Saved builds and redo use it.
  engine::SceneObject* BuildAt(const std::string& objName, common::Vector3 position, common::Quaternion rotation);

  // Raised with each copy BuildGhost builds, and after each turn of the ghost.
  engine::ui::UiEvent<engine::SceneObject*> OnBuilt;
  engine::ui::UiEvent<> OnGhostTurned;

  // The surface the Build button would build on: that of the latest creation or move.
  engine::SceneObject* currentArea() const { return area_.get(); }

 private:
  bool CastFromMainCamera(common::Vector2 screenPoint, engine::physics::RaycastHit& hit) const;
  void CreateGhostObject(const engine::physics::RaycastHit& hit);
  void MoveGhostObject(const engine::physics::RaycastHit& hit);
  float GetObjectHeight(const engine::SceneObject& tf) const;
  void SetGhostOutLine(engine::SceneObject* areaToBeBuilt);
  bool CanBuild(const engine::SceneObject* areaToBeBuilt, const engine::SceneObject* go) const;
  void SetUIEvent(engine::SceneObject* areaToBeBuilt);
  // The panel's screen events that must not reach the ghost: more than one finger, a finger
  // or pointer over the UI, or a selected control.
  bool UiBusy() const;

  engine::Handle<engine::SceneObject> area_;
  std::set<std::string> warnedUntagged_;
};

}  // namespace construction
