/*
 * Carries a placement from a named template to a built copy. A ray from the main camera finds the
 * surface, and each creation or move of the ghost tints it again and binds the panel's callbacks
 * to that surface. BuildGhost instantiates the template afresh, ends the placement and then raises
 * OnBuilt. BuildAt bypasses camera and panel but finishes in BuildGhost, so the same tag check
 * applies. ghostObject, area_ and constructionMode are reset together in CancelGhost, whereas
 * realObject outlives the placement.
 */
#include "construction/ConstructionManager.h"

#include "common/LayerMask.h"
#include "construction/ConstructionObject.h"
#include "construction/ConstructionUI.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace construction {

using common::Vector2;
using common::Vector3;
using engine::SceneObject;
using engine::physics::RaycastHit;

// Static, so all managers share it. CreateGhostObject by name sets it, and CancelGhost clears it.
bool ConstructionManager::constructionMode = false;

void ConstructionManager::Describe(engine::TypeBuilder<ConstructionManager>& t) {
  // CreateGhostObject is overloaded; the typed pointer selects the version that takes a name,
  // which the bare address could not do.
  void (ConstructionManager::*byName)(const std::string&) = &ConstructionManager::CreateGhostObject;
  t.Field("constructionItems", &ConstructionManager::constructionItems)
      .Field("ableAreaColor", &ConstructionManager::ableAreaColor)
      .Field("notAbleAreaColor", &ConstructionManager::notAbleAreaColor)
      .Field("transParentMaterial", &ConstructionManager::transParentMaterial)
      .Field("uiManager", &ConstructionManager::uiManager)
      .Field("rootObject", &ConstructionManager::rootObject)
      .Operation("CreateGhostObject", byName);
}

namespace {

// The ghost is a preview: it must not catch the rays that place it, nor count as goods.
void MarkAsPreview(SceneObject& root) {
  // Only the root loses its tag, while the loop below changes the layer of every descendant, since
  // a child's collider could also catch a ray.
  root.SetTag("Untagged");
  std::vector<SceneObject*> todo{&root};
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    o->SetLayer(common::kIgnoreRaycastLayer);
    for (engine::Transform* c : o->transform().children()) todo.push_back(&c->object());
  }
}

}  // namespace

void ConstructionManager::CreateGhostObject(const std::string& objName) {
  // Cleared first so that an unknown name cannot leave the previous template selected. Empty
  // entries are skipped, and the first match wins if names repeat.
  realObject = nullptr;
  for (const auto& item : constructionItems)
    if (item && item->name() == objName) {
      realObject = item;
      break;
    }
  if (!realObject) {
    log().Error("You have to list the objects you're trying to build on.");
    return;
  }
  const auto* marker = realObject->GetComponent<ConstructionObject>();
  if (!marker) {
    log().Error("The object you are trying to build must have a ConstructionObject Component.");
    return;
  }
  // Surfaces always carry a tag, so a template naming none could never be built: say so once.
  if (marker->ConstructionAreaTagName.empty() && warnedUntagged_.insert(objName).second)
    log().Warning("ConstructionObject of " + objName + " names no ConstructionAreaTagName; it can be built nowhere");
  // The old ghost is replaced only after the new template has passed both checks.
  if (SceneObject* old = ghostObject.get()) runtime().Destroy(old);
  ghostObject = nullptr;

  int width = engine::render::Screen::kDefaultWidth, height = engine::render::Screen::kDefaultHeight;
  if (auto* renderer = runtime().Service<engine::render::Renderer>()) {
    width = renderer->screen().width();
    height = renderer->screen().height();
  }
  RaycastHit hit;
  // The halves are whole pixels: an 801 by 601 screen is probed at (400, 300). A miss returns
  // before the panel is opened or constructionMode is set.
  if (!CastFromMainCamera({static_cast<float>(width / 2), static_cast<float>(height / 2)}, hit)) return;
  if (ConstructionUI* ui = uiManager.get()) ui->OnUI();
  CreateGhostObject(hit);
  constructionMode = true;
}

void ConstructionManager::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input || !ghostObject || UiBusy()) return;
  if (input->touchCount() == 1) {
    const auto& touch = input->touch(0);
    // Only the start of a touch counts, so dragging the finger does not pull the ghost along.
    if (touch.phase == engine::input::TouchPhase::Began) TapAt(touch.position);
  } else if (input->touchCount() == 0 && input->PointerPressed(0)) {
    // The desktop's tap: a left click.
    TapAt(input->pointerPosition());
  }
}

bool ConstructionManager::UiBusy() const {
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->touchCount() > 1) return true;
  auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>();
  if (!events) return false;
  // A selected control blocks taps wherever they land, even away from the panel.
  if (events->currentSelected()) return true;
  if (events->IsPointerOverUI()) return true;
  return input && input->touchCount() == 1 && events->IsFingerOverUI(input->touch(0).fingerId);
}

void ConstructionManager::TapAt(Vector2 screenPoint) {
  if (!ghostObject) return;
  RaycastHit hit;
  if (CastFromMainCamera(screenPoint, hit)) MoveGhostObject(hit);
}

bool ConstructionManager::CastFromMainCamera(Vector2 screenPoint, RaycastHit& hit) const {
  auto* camera = engine::render::Camera::main(runtime());
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!camera || !world) return false;
  const engine::render::Ray ray = camera->ScreenPointToRay(screenPoint);
  // Success guarantees a non-null hit.object, which the creating and moving methods dereference
  // without checking.
  return world->Raycast(ray.origin, ray.direction, hit) && hit.object;
}

void ConstructionManager::CreateGhostObject(const RaycastHit& hit) {
  const Vector3 at{hit.point.x, hit.point.y + GetObjectHeight(*hit.object), hit.point.z};
  SceneObject* ghost = runtime().Instantiate(*realObject, at, common::Quaternion::Identity());
  MarkAsPreview(*ghost);
  // Must be set before the next call, because SetGhostOutLine finds the ghost through this handle.
  ghostObject = ghost;
  SetGhostOutLine(hit.object);
  SetUIEvent(hit.object);
}

void ConstructionManager::MoveGhostObject(const RaycastHit& hit) {
  // Needs a live ghost; TapAt checks for one before casting its ray.
  SceneObject* ghost = ghostObject.get();
  ghost->transform().SetPosition({hit.point.x, hit.point.y + GetObjectHeight(*hit.object), hit.point.z});
  SetGhostOutLine(hit.object);
  SetUIEvent(hit.object);
}

float ConstructionManager::GetObjectHeight(const SceneObject& tf) const {
  if (auto* collider = tf.GetComponent<engine::physics::Collider>()) return collider->bounds().Size().y * 0.5f;
  return tf.transform().position().y;
}

void ConstructionManager::SetGhostOutLine(SceneObject* areaToBeBuilt) {
  SceneObject* ghost = ghostObject.get();
  if (!ghost) return;
  // A null surface fails CanBuild and so gets the refusing colour, as happens in BuildAt when
  // nothing lies below.
  const common::Colour colour = CanBuild(areaToBeBuilt, ghost) ? ableAreaColor : notAbleAreaColor;
  if (auto* marker = ghost->GetComponent<ConstructionObject>()) marker->SetObjectTransparent(colour, transParentMaterial);
}

bool ConstructionManager::CanBuild(const SceneObject* areaToBeBuilt, const SceneObject* go) const {
  if (!areaToBeBuilt || !go) return false;
  const auto* marker = go->GetComponent<ConstructionObject>();
  // The wanted tag is read from the ghost's own ConstructionObject, copied from the template, and
  // must match the surface's tag exactly.
  return marker && areaToBeBuilt->tag() == marker->ConstructionAreaTagName;
}

void ConstructionManager::SetUIEvent(SceneObject* areaToBeBuilt) {
  // Stored before the panel check, so currentArea() works without a panel.
  area_ = areaToBeBuilt;
  ConstructionUI* ui = uiManager.get();
  if (!ui) return;
  engine::Handle<ConstructionManager> self(this);
  engine::Handle<SceneObject> area(areaToBeBuilt);
  // Build holds the surface of this one hit, which is why the callbacks are assigned again after
  // each move. Both captures are handles, and the manager's is tested before use in case the
  // component has gone by the time a button is pressed.
  ui->Build = [self, area] {
    if (ConstructionManager* m = self.get()) m->BuildGhost(area.get());
  };
  ui->Rotate = [self] {
    if (ConstructionManager* m = self.get()) m->RotateGhost();
  };
  ui->Cancel = [self] {
    if (ConstructionManager* m = self.get()) m->CancelGhost();
  };
}

SceneObject* ConstructionManager::BuildGhost(SceneObject* area) {
  SceneObject* ghost = ghostObject.get();
  SceneObject* built = nullptr;
  if (ghost && realObject && CanBuild(area, ghost)) {
    const engine::Transform& g = ghost->transform();
    // The ghost supplies only the pose. It has been untagged, moved to the ignore-ray layer and
    // tinted, so keeping it as the finished copy would carry those changes over.
    built = runtime().Instantiate(*realObject, g.position(), g.rotation());
    if (SceneObject* root = rootObject.get()) built->transform().SetParent(&root->transform(), true);
  } else if (ghost) {
    log().Warning("you can't build in impossible area");
  }
  // Runs on refusal too, so a failed build also ends the placement. It precedes OnBuilt so that
  // listeners find no ghost left; ConstructionHistory relies on that when it drops the ghost's
  // turns.
  CancelGhost();
  if (built) OnBuilt.Invoke(built, &log());
  return built;
}

void ConstructionManager::RotateGhost() {
  if (SceneObject* ghost = ghostObject.get()) {
    ghost->transform().Rotate(Vector3{0.0f, 90.0f, 0.0f});
    // Raised only when a ghost was actually turned. Undo and Redo rotate the transform directly,
    // so they do not come through here.
    OnGhostTurned.Invoke(&log());
  }
}

SceneObject* ConstructionManager::BuildAt(const std::string& objName, Vector3 position, common::Quaternion rotation) {
  // A placement in progress is given up even if the name then turns out not to be listed.
  CancelGhost();
  realObject = nullptr;
  for (const auto& item : constructionItems)
    if (item && item->name() == objName) {
      realObject = item;
      break;
    }
  if (!realObject || !realObject->GetComponent<ConstructionObject>()) {
    log().Error("You have to list the objects you're trying to build on.");
    return nullptr;
  }
  // Uses the given position as it is, without the height that placement by ray adds, so a redone
  // copy returns to its recorded pose.
  SceneObject* ghost = runtime().Instantiate(*realObject, position, rotation);
  MarkAsPreview(*ghost);
  ghostObject = ghost;
  // The surface it stands on: straight down from a little above its origin (the ghost itself
  // is on the ignore-ray layer).
  RaycastHit hit;
  // Stays null without a physics world or a hit, and BuildGhost then refuses. The ray starts 0.05
  // up so that an origin lying exactly on a surface still meets it: from y = 2 it starts at 2.05
  // and reaches down 50 units, to -47.95. Triggers are ignored.
  SceneObject* area = nullptr;
  if (auto* world = runtime().Service<engine::physics::PhysicsWorld>();
      world && world->Raycast(position + Vector3{0.0f, 0.05f, 0.0f}, Vector3{0.0f, -1.0f, 0.0f}, hit, 50.0f,
                                 common::LayerMask::DefaultQuery(), engine::physics::TriggerQuery::Ignore))
    area = hit.object;
  SetGhostOutLine(area);
  return BuildGhost(area);
}

// May be called with no ghost out: it then only resets the state. BuildAt depends on this, since
// it calls it at the start and again through BuildGhost.
void ConstructionManager::CancelGhost() {
  if (SceneObject* ghost = ghostObject.get()) runtime().Destroy(ghost);
  ghostObject = nullptr;
  area_ = nullptr;
  constructionMode = false;
}

}  // namespace construction
