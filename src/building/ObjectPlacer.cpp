/*
 * Runs a cycle of ghost, pose and clone. OnFrame turns key presses into a placing state and a yaw,
 * while OnFixedStep casts the ray and moves the ghost, so both sides meet in canPlace,
 * objectSnapCurrentRotaion and ghostObjInstance. Toggle(bool) starts and ends the cycle, and
 * PlaceGhostObject closes one round by calling CreateGhostObject for the next. A ghost whose
 * origin is not near its bottom is hung under a temporary parent, which has to be taken off before
 * the ghost's pose is read for the clone.
 */
#include "building/ObjectPlacer.h"

#include <cmath>

#include "building/ObjectRemover.h"
#include "common/MathUtil.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace BuildSystem {

using common::Quaternion;
using common::Vector3;

namespace {

// A missing input service or an empty key name counts as not pressed, so callers need no checks of
// their own.
bool Pressed(engine::input::Input* in, const std::string& key) { return in && !key.empty() && in->KeyPressed(key); }
bool Held(engine::input::Input* in, const std::string& key) { return in && !key.empty() && in->KeyHeld(key); }

// Tests an object's own components before going down into its children, and stops at the first
// renderer that pred accepts; null when the whole subtree has none.
template <class Pred>
engine::render::MeshRenderer* FirstRenderer(engine::SceneObject& o, Pred pred) {
  for (const auto& c : o.components())
    if (auto* r = dynamic_cast<engine::render::MeshRenderer*>(c.get()); r && pred(r)) return r;
  for (engine::Transform* child : o.transform().children())
    if (auto* r = FirstRenderer(child->object(), pred)) return r;
  return nullptr;
}

}  // namespace

// Null when the parent has no child. The ghost is detached before the removal is requested, so
// that it does not hang under a parent that is about to go.
engine::Transform* PivotHelper::DeletePivot() {
  engine::Transform* ghost = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  if (ghost) ghost->SetParent(nullptr, true);
  runtime().Destroy(&object(), 0.1f);
  return ghost;
}

// Toggle is overloaded, so the casts pick one form for each name: Toggle flips the state,
// SetPlacing takes it as an argument.
void ObjectPlacer::Describe(engine::TypeBuilder<ObjectPlacer>& t) {
  t.Field("cam", &ObjectPlacer::cam)
      .Field("objectToPlace", &ObjectPlacer::objectToPlace)
      .Field("groundLayer", &ObjectPlacer::groundLayer)
      .Field("maxPlaceDistance", &ObjectPlacer::maxPlaceDistance)
      .Field("placeInScreenCenter", &ObjectPlacer::placeInScreenCenter)
      .Field("faceMe", &ObjectPlacer::faceMe)
      .Field("snapRotationAngle", &ObjectPlacer::snapRotationAngle)
      .Field("resetRotationAfterPlace", &ObjectPlacer::resetRotationAfterPlace)
      .Field("useContinuousRotation", &ObjectPlacer::useContinuousRotation)
      .Field("continuousRotationSpeed", &ObjectPlacer::continuousRotationSpeed)
      .Field("toggleKey", &ObjectPlacer::toggleKey)
      .Field("placeKey", &ObjectPlacer::placeKey)
      .Field("positiveRotateKey", &ObjectPlacer::positiveRotateKey)
      .Field("negativeRotateKey", &ObjectPlacer::negativeRotateKey)
      .Field("isActive", &ObjectPlacer::isActive)
      .Operation("Toggle", static_cast<void (ObjectPlacer::*)()>(&ObjectPlacer::Toggle))
      .Operation("SetPlacing", static_cast<void (ObjectPlacer::*)(bool)>(&ObjectPlacer::Toggle))
      .Operation("Enable", &ObjectPlacer::Enable)
      .Operation("SetSnapAngle", &ObjectPlacer::SetSnapAngle)
      .Operation("PlaceNow", &ObjectPlacer::PlaceNow)
      .Operation("TurnNow", &ObjectPlacer::TurnNow);
}

void ObjectPlacer::OnStart() {
  if (!cam) cam = engine::render::Camera::main(runtime());
  myTransform = &transform();
  if (!cam) log().Error("Missing cam, please assign it!");
  object_remover = GetComponent<ObjectRemover>();
  // Both modes write the same yaw, so only one may be on; continuous rotation wins. This check
  // runs once at the start, and SetRotaionMode keeps the two apart later.
  if (faceMe && useContinuousRotation) {
    log().Error("Settings conflict, faceMe mode can't be enabled in continuous rotation");
    faceMe = false;
  }
}

void ObjectPlacer::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (Pressed(in, toggleKey) && isActive) {
    canPlace = !canPlace;
    Toggle(canPlace);
  }
  // Rotation keys below count only while placing is on, so the yaw does not drift unseen.
  if (!canPlace) return;
  if (Pressed(in, placeKey) && mouseIsNotOnUI) PlaceOnce();
  // When facing the placer, OnFixedStep overwrites the yaw, so key turns would be lost.
  if (faceMe) return;
  if (useContinuousRotation) {
    // The speed is in degrees per second: at 7, a key held for half a second turns the ghost 3.5
    // degrees at any frame rate.
    const float step = continuousRotationSpeed * runtime().time().deltaTime();
    if (Held(in, positiveRotateKey)) objectSnapCurrentRotaion += step;
    if (Held(in, negativeRotateKey)) objectSnapCurrentRotaion -= step;
  } else {
    // One step for each press. The sum is not wrapped: eight presses at 45 give 360, which is the
    // same rotation as 0.
    if (Pressed(in, positiveRotateKey)) objectSnapCurrentRotaion += snapRotationAngle;
    if (Pressed(in, negativeRotateKey)) objectSnapCurrentRotaion -= snapRotationAngle;
  }
}

// The ghost moves first and the facing yaw is then taken from its new position, so that yaw shows
// in the pose at the next fixed step.
void ObjectPlacer::OnFixedStep() {
  if (canPlace && ghostObjInstance) MoveGhostObject();
  if (faceMe && ghostObjInstance) objectSnapCurrentRotaion = GetFaceToRotation(myTransform, &ghostObjInstance->transform());
}

void ObjectPlacer::Toggle() {
  canPlace = !canPlace;
  Toggle(canPlace);
}

// The on and off switch that the other paths end in. Switching the remover off here cannot loop
// back, because Activate(false) returns before it touches the placer.
void ObjectPlacer::Toggle(bool val) {
  canPlace = val;
  if (!val) {
    DestroyGhostObject();
    return;
  }
  CreateGhostObject();
  if (object_remover) object_remover->Activate(false);
}

// Ends with placing off for either value; after Enable(true) placing still has to be switched on.
void ObjectPlacer::Enable(bool val) {
  isActive = val;
  Toggle(false);
}

// Changes only the item. A ghost already out stays that of the former item until CreateGhostObject
// runs again, and a refused item leaves the current one in place.
void ObjectPlacer::SetObjectToPlace(std::shared_ptr<BuildItem> item) {
  if (!item || !item->isValid(log())) {
    log().Error("Invalid item!");
    return;
  }
  objectToPlace = std::move(item);
}

// The check comes first because SetObjectToPlace would refuse a bad item silently to this caller,
// and the ghost of the old item would then be rebuilt.
void ObjectPlacer::SetObjectToPlaceAndCreateGhost(std::shared_ptr<BuildItem> item) {
  if (!item || !item->isValid(log())) {
    log().Error("invalid Item!");
    return;
  }
  SetObjectToPlace(std::move(item));
  CreateGhostObject();
}

void ObjectPlacer::SetPlaceMode(PlaceMode pm) {
  switch (pm) {
    case PlaceMode::mousePos: placeInScreenCenter = false; break;
    case PlaceMode::screenCenter: placeInScreenCenter = true; break;
  }
}

// Each case writes both flags, so no earlier mode can leave the other one set.
void ObjectPlacer::SetRotaionMode(RotationMode rm) {
  switch (rm) {
    case RotationMode::snap: faceMe = false; useContinuousRotation = false; break;
    case RotationMode::facePlacer: faceMe = true; useContinuousRotation = false; break;
    case RotationMode::continuous: faceMe = false; useContinuousRotation = true; break;
  }
}

// Does not look at mouseIsNotOnUI as the place key does, since a tap on an on-screen control is
// itself over the UI.
void ObjectPlacer::PlaceNow() {
  if (canPlace) PlaceOnce();
}

void ObjectPlacer::TurnNow() {
  if (canPlace && !faceMe) objectSnapCurrentRotaion += snapRotationAngle;
}

engine::SceneObject* ObjectPlacer::PlaceAt(const std::shared_ptr<BuildItem>& item, Vector3 position,
                                           Quaternion rotation) {
  // Items are compared by pointer. When the item is current and its ghost is out, both the check
  // and the rebuild are skipped, which spares work in a long replay.
  if (item != objectToPlace || !ghostObjInstance) {
    if (!item || !item->isValid(log())) {
      log().Error("invalid Item!");
      return nullptr;
    }
    objectToPlace = item;
    CreateGhostObject();
  }
  // CreateGhostObject reports failure only by leaving no ghost, for instance when the item has no
  // ghost template.
  if (!ghostObjInstance) return nullptr;
  // Wrapped or not, the object is cloned at the ghost's own pose, so that is the pose to set.
  engine::Transform* ghost = &ghostObjInstance->transform();
  if (usingFakePivot && ghost->childCount() > 0) ghost = ghost->GetChild(0);
  ghost->SetPositionAndRotation(position, rotation);
  // Cleared first so that a placing that clones nothing returns null and not the object from an
  // earlier call. PlaceGhostObject is called directly, past the once-per-frame limit, so many
  // placings can run in one frame.
  lastPlaced_ = nullptr;
  PlaceGhostObject();
  return lastPlaced_.get();
}

void ObjectPlacer::PlaceOnce() {
  auto* in = runtime().Service<engine::input::Input>();
  // Without an input service there is no frame number to compare, so the limit is not applied and
  // each call places.
  const uint64_t frame = in ? in->frameIndex() : ~1ull;
  if (in && frame == lastPlaceFrame_) return;
  lastPlaceFrame_ = frame;
  PlaceGhostObject();
}

// Any older ghost goes first, even if the steps below then fail, so a failed call leaves nothing
// of the former item on show.
void ObjectPlacer::CreateGhostObject() {
  DestroyGhostObject();
  if (!objectToPlace) {
    log().Error("No item to instantiate! Aborting ghost creation.");
    return;
  }
  if (!objectToPlace->ghostCache) {
    // The clone of a template that is not there fails; the item's check has named it already.
    log().Error("Cannot clone the ghost of item " + objectToPlace->objectName + ": it has no ghost template");
    return;
  }
  const Vector3 at = myTransform ? myTransform->position() : transform().position();
  engine::SceneObject* ghost = runtime().Instantiate(*objectToPlace->ghostCache, at, Quaternion::Identity());
  ghostObjInstance = ghost;
  // Applies to each new ghost, so switching placing on or choosing another item also resets the
  // yaw.
  if (resetRotationAfterPlace) objectSnapCurrentRotaion = 0.0f;
  usingFakePivot = false;
  Vector3 offset;
  // With no renderer to measure, CreateBasePivot returns null too and the ghost is used unwrapped,
  // by its own origin.
  if (!isPivotInBase(ghost->transform(), offset)) {
    if (engine::Transform* pivot = CreateBasePivot(ghost->transform(), offset)) {
      ghostObjInstance = &pivot->object();
      usingFakePivot = true;
    }
  }
  OnGhostObjectCreation.Invoke(&log());
}

// When a temporary parent is in use, ghostObjInstance is that parent and not the ghost itself.
// Nothing is raised when there was no ghost.
void ObjectPlacer::DestroyGhostObject() {
  if (!ghostObjInstance) return;
  runtime().Destroy(ghostObjInstance.get());
  OnGhostObjectDestroy.Invoke(&log());
}

void ObjectPlacer::MoveGhostObject() {
  engine::render::Camera* camera = cam.get();
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!camera || !world || !ghostObjInstance) return;
  Vector3 origin, dir;
  if (placeInScreenCenter) {
    origin = camera->transform().position();
    dir = camera->transform().forward();
  } else {
    auto* in = runtime().Service<engine::input::Input>();
    const auto ray = camera->ScreenPointToRay(in ? in->pointerPosition() : common::Vector2{});
    origin = ray.origin;
    dir = ray.direction;
  }
  engine::physics::RaycastHit hit;
  // On a miss the ghost keeps its last position and rotation, so a yaw change shows only once the
  // ray meets a surface again.
  if (!world->Raycast(origin, dir, hit, maxPlaceDistance, groundLayer)) return;
  ghostObjInstance->transform().SetPosition(hit.point);
  AlignGhostToSurface(&ghostObjInstance->transform(), hit.normal);
}

// Order matters: take off the parent, clone at the ghost's world pose, remove the ghost, notify,
// then make the next ghost. Listeners can therefore read LastPlaced before a new ghost exists.
void ObjectPlacer::PlaceGhostObject() {
  if (!ghostObjInstance) {
    log().Error("Unable to spawn object, ghost reference is null!");
    return;
  }
  log().Info("Created: " + ghostObjInstance->name());
  if (usingFakePivot) {
    auto* helper = ghostObjInstance->GetComponent<PivotHelper>();
    engine::Transform* ghost = helper ? helper->DeletePivot() : nullptr;
    // From here the handle means the ghost itself; the pose reads and the removal below would
    // otherwise act on the temporary parent.
    if (ghost) ghostObjInstance = &ghost->object();
  }
  engine::Transform& g = ghostObjInstance->transform();
  if (objectToPlace && objectToPlace->Prefab)
    lastPlaced_ = runtime().Instantiate(*objectToPlace->Prefab, g.position(), g.rotation());
  runtime().Destroy(ghostObjInstance.get());
  OnGhostObjectPlace.Invoke(&log());
  CreateGhostObject();
}

engine::render::MeshRenderer* ObjectPlacer::FindRenderer(engine::SceneObject& o) {
  if (auto* r = FirstRenderer(o, [](engine::render::MeshRenderer* m) {
        return dynamic_cast<engine::render::SkinnedMeshRenderer*>(m) == nullptr;
      }))
    return r;
  return FirstRenderer(o, [](engine::render::MeshRenderer* m) {
    return dynamic_cast<engine::render::SkinnedMeshRenderer*>(m) != nullptr;
  });
}

bool ObjectPlacer::isPivotInBase(engine::Transform& item, Vector3& pivotOffset) {
  engine::render::MeshRenderer* r = FindRenderer(item.object());
  if (!r) {
    log().Error("No mesh renderer found!");
    pivotOffset = {};
    return false;
  }
  const common::Bounds b = r->bounds();
  // A third of the full height, since the extent is half of it: an extent of 1.5 gives a height of
  // 3 and a threshold of 1.
  const float t = (b.extents.y + b.extents.y) / 3.0f;
  const Vector3 d = item.position() - b.center;
  // The origin passes when it is at least that far from the centre and below it. With extent 1.5,
  // an origin at the bottom gives d.y = -1.5 and passes; one at the centre gives 0 and fails.
  if (d.Magnitude() >= t && d.y < 0.0f) {
    pivotOffset = {};
    return true;
  }
  pivotOffset = d;
  return false;
}

engine::Transform* ObjectPlacer::CreateBasePivot(engine::Transform& item, Vector3 pivotOffset) {
  engine::render::MeshRenderer* r = FindRenderer(item.object());
  if (!r) {
    log().Error("No renderers found!");
    return nullptr;
  }
  engine::SceneObject* parent = runtime().CreateObject("Temp_Ghost_Pivot_Parent");
  parent->AddComponent<PivotHelper>();
  const Vector3 e = r->bounds().extents;
  item.SetParent(&parent->transform(), true);
  // Puts the bounds' centre straight above the parent's origin by half the height, so the bottom
  // lies at 0. With extent 1.5 and an origin 0.5 above the centre, local y is 2, the centre is at
  // 1.5 and the bottom at 0. This relies on the ghost being unrotated, as CreateGhostObject makes
  // it.
  item.SetLocalPosition({pivotOffset.x, e.y + pivotOffset.y, pivotOffset.z});
  return &parent->transform();
}

void ObjectPlacer::AlignGhostToSurface(engine::Transform* itemToAlign, Vector3 hitNormal) {
  if (!itemToAlign) return;
  Quaternion q1 = Quaternion::FromToRotation(Vector3::Up(), hitNormal);
  const Quaternion q2 = Quaternion::Euler(0.0f, objectSnapCurrentRotaion, 0.0f);
  // The yaw applies first and the tilt second, so the ghost spins about the surface normal.
  // Swapping the factors would spin it about the world's up axis.
  itemToAlign->SetRotation(q1 * q2);
}

float ObjectPlacer::GetFaceToRotation(engine::Transform* target, engine::Transform* other) {
  if (!target || !other) {
    log().Error("GetFaceToRotaion can't have null parameters");
    return 0.0f;
  }
  const Vector3 dir = (target->position() - other->position()).Normalized();
  // Yaw is measured from +z towards +x, in degrees: a direction of (1, 0, 0) gives 90, and (-1, 0,
  // 0) gives -90, which becomes 270 below.
  float yaw = std::atan2(dir.x, dir.z) * 57.29577951308232f;
  if (yaw < 0.0f) yaw += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in a float; this brings it back to 0.
  if (yaw >= 360.0f) yaw -= 360.0f;
  return yaw;
}

}  // namespace BuildSystem
