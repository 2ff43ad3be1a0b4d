#pragma once
// Puts catalogue items into the scene. While placing mode is on it keeps one ghost, a clone of
// the current item's ghost template, on the surface that a ray from the camera meets, turned
// about the surface normal by the current yaw; the place key clones the item's object template
// at the ghost's exact pose and makes a fresh ghost. Placing and removing are the public
// operations Toggle, SetObjectToPlaceAndCreateGhost and PlaceNow, so that tools built on top
// (saving builds, undo) can drive and observe them through the three notifications.
#include <memory>
#include <string>

#include "building/BuildEvents.h"
#include "building/BuildItem.h"
#include "common/LayerMask.h"
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::render {
class Camera;
class MeshRenderer;
}  // namespace engine::render

namespace BuildSystem {

class ObjectRemover;

enum class PlaceMode { mousePos = 0, screenCenter = 1 };
enum class RotationMode { snap = 0, facePlacer = 1, continuous = 2 };

// Marks a temporary parent whose origin is the middle of the bottom of its one child, the ghost.
class PivotHelper : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<PivotHelper>&) {}
  // Frees the ghost (keeping its world pose), removes this parent 0.1 s later, returns the ghost.
  engine::Transform* DeletePivot();
};

class ObjectPlacer : public engine::Component {
 public:
  engine::Handle<engine::render::Camera> cam;
  std::shared_ptr<BuildItem> objectToPlace;
  common::LayerMask groundLayer;
  float maxPlaceDistance = 10.0f;
  bool placeInScreenCenter = false;
  bool faceMe = false;
  float snapRotationAngle = 45.0f;
  bool resetRotationAfterPlace = false;
  bool useContinuousRotation = false;
  float continuousRotationSpeed = 7.0f;
  // Key names as the input knows them; an empty name is no key.
  std::string toggleKey = "E";
  std::string placeKey = "Mouse 0";
  std::string positiveRotateKey = "Mouse 1";
  std::string negativeRotateKey;
  BuildEvent OnGhostObjectCreation;
  BuildEvent OnGhostObjectDestroy;
  BuildEvent OnGhostObjectPlace;
  bool isActive = true;
  bool canPlace = false;
  bool mouseIsNotOnUI = true;
  float objectSnapCurrentRotaion = 0.0f;
  bool usingFakePivot = false;
  engine::Handle<engine::SceneObject> ghostObjInstance;
  engine::Transform* myTransform = nullptr;
  engine::Handle<ObjectRemover> object_remover;

  static void Describe(engine::TypeBuilder<ObjectPlacer>& t);

  const std::string& ToggleKey() const { return toggleKey; }
  bool IsActive() const { return isActive; }

  void Toggle();
  void Toggle(bool val);
  void Enable(bool val);
  void SetObjectToPlace(std::shared_ptr<BuildItem> item);
  void SetObjectToPlaceAndCreateGhost(std::shared_ptr<BuildItem> item);
  void SetIsMouseNotOnUI(bool value) { mouseIsNotOnUI = value; }
  void SetPlaceMode(PlaceMode pm);
  void SetRotaionMode(RotationMode rm);
  void SetSnapAngle(float angle) { snapRotationAngle = angle; }

  // On-screen forms of the place and rotate keys (a phone has no mouse buttons). Placing
  // happens at most once per frame, so a tap on the place button that the place key also saw
  // places one object.
  void PlaceNow();
  void TurnNow();
  // The object the last placing cloned (a weak reference: absent once it is removed), for
  // tools that record what was built; placing itself never looks at it.
  engine::SceneObject* LastPlaced() const { return lastPlaced_.get(); }
  // Places `item` at a given pose by the same steps as a press of the place key, so every
  // notification fires as for a placing by hand (a ghost of the item is made first when the
  // current one is of another item). Leaves `item` current and a ghost out: callers that
  // replay many placings put the player's item and placing state back once at the end.
  // Returns the placed object, or null when the item is unusable (logged).
  engine::SceneObject* PlaceAt(const std::shared_ptr<BuildItem>& item, common::Vector3 position,
                               common::Quaternion rotation);

  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;

  // --- pose operations ---------------------------------------------------------------
  bool isPivotInBase(engine::Transform& item, common::Vector3& pivotOffset);
  engine::Transform* CreateBasePivot(engine::Transform& item, common::Vector3 pivotOffset);
  void AlignGhostToSurface(engine::Transform* itemToAlign, common::Vector3 hitNormal);
  float GetFaceToRotation(engine::Transform* target, engine::Transform* other);

  // The renderer that measures an object: the first mesh renderer on it or below it (depth
  // first), else the first skinned one.
  static engine::render::MeshRenderer* FindRenderer(engine::SceneObject& o);

  void CreateGhostObject();
  void DestroyGhostObject();
  void MoveGhostObject();
  void PlaceGhostObject();

 private:
  void PlaceOnce();
  uint64_t lastPlaceFrame_ = ~0ull;
  engine::Handle<engine::SceneObject> lastPlaced_;
};

}  // namespace BuildSystem
