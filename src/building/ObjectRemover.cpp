/*
 * Keeps at most one object selected and marks it with an Outline component, which the
 * OutlineEffect on the camera goes with. Each enabled frame refreshes the selection by a ray
 * before the delete key is read, so a press acts on the current target. Activate is the single
 * switch for key and on-screen control, and it is also where the placer and the menu are closed.
 * The object's removal is announced before it happens.
 */
#include "building/ObjectRemover.h"

#include <algorithm>

#include "building/ObjectPlacer.h"
#include "building/ObjectSelector.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/ui/EventSystem.h"

namespace BuildSystem {

void ObjectRemover::Describe(engine::TypeBuilder<ObjectRemover>& t) {
  t.Field("cam", &ObjectRemover::cam)
      .Field("hitLayers", &ObjectRemover::hitLayers)
      .Field("ignoredTags", &ObjectRemover::ignoredTags)
      .Field("maxHitDistance", &ObjectRemover::maxHitDistance)
      .Field("removeInScreenCenter", &ObjectRemover::removeInScreenCenter)
      .Field("shouldDisablePlacer", &ObjectRemover::shouldDisablePlacer)
      .Field("useCustomOutlineColor", &ObjectRemover::useCustomOutlineColor)
      .Field("outlineColor", &ObjectRemover::outlineColor)
      .Field("Toggle_Key", &ObjectRemover::Toggle_Key)
      .Field("Delete_key", &ObjectRemover::Delete_key)
      .Field("ignorePressOverUi", &ObjectRemover::ignorePressOverUi)
      .Operation("Activate", &ObjectRemover::Activate)
      .Operation("ToggleRemover", &ObjectRemover::ToggleRemover)
      .Operation("AddIgnoreTag", &ObjectRemover::AddIgnoreTag)
      .Operation("RemoveIgnoreTag", &ObjectRemover::RemoveIgnoreTag)
      .Operation("ResetIgnoreTags", &ObjectRemover::ResetIgnoreTags);
}

// The camera's transform is kept in camT here, and the ray code uses it when aiming from the
// screen centre. Sibling components are looked up once and may be absent.
void ObjectRemover::OnStart() {
  if (!cam) cam = engine::render::Camera::main(runtime());
  if (!cam) log().Error("Missing Camera, please add one");
  if (cam) {
    camT = &cam->transform();
    auto* effect = cam->object().GetComponent<engine::render::OutlineEffect>();
    // The effect is added when the camera has none, so SetOutlineColor has something to write to
    // later.
    if (!effect) effect = cam->object().AddComponent<engine::render::OutlineEffect>();
    // With the custom colour off, the effect keeps whatever colour it already has.
    if (useCustomOutlineColor) effect->lineColour0 = outlineColor;
  }
  object_placer = GetComponent<ObjectPlacer>();
  object_selector = GetComponent<ObjectSelector>();
}

void ObjectRemover::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return;
  // Read before the isEnabled test, since this key must also work while the remover is off.
  if (!Toggle_Key.empty() && in->KeyPressed(Toggle_Key)) Activate(!isEnabled);
  if (!isEnabled) return;
  // Selecting comes before the delete key so that the press removes what is under the pointer now,
  // not what was there a frame ago.
  UpdateSelectedObject();
  if (!Delete_key.empty() && in->KeyPressed(Delete_key)) {
    // The UI lookup runs only on a press of the delete key, so its cost is not paid in each frame.
    if (ignorePressOverUi)
      if (auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>(); events && events->IsPointerOverUI()) return;
    deleteSelectedObject();
  }
}

// Switching off clears the outline at once, as no later frame would do it. Switching on calls
// Toggle(false) on the placer and selector; their off paths do not call Activate, so the calls end
// there.
void ObjectRemover::Activate(bool val) {
  isEnabled = val;
  if (!val) {
    ResetSelectedObject();
    return;
  }
  if (!shouldDisablePlacer) return;
  if (object_placer) object_placer->Toggle(false);
  if (object_selector) object_selector->Toggle(false);
}

// Writes to the effect only: the outlineColor field keeps its value, and useCustomOutlineColor is
// not consulted.
void ObjectRemover::SetOutlineColor(common::Colour c) {
  auto* effect = cam ? cam->object().GetComponent<engine::render::OutlineEffect>() : nullptr;
  if (!effect) {
    log().Error("Unable to change outline color, missing component");
    return;
  }
  effect->lineColour0 = c;
}

// Removes the first match only. AddIgnoreTag accepts duplicates, so a tag added twice has to be
// removed twice; an unknown tag changes nothing.
void ObjectRemover::RemoveIgnoreTag(std::string tag) {
  auto it = std::find(ignoredTags.begin(), ignoredTags.end(), tag);
  if (it != ignoredTags.end()) ignoredTags.erase(it);
}

void ObjectRemover::UpdateSelectedObject() {
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  engine::render::Camera* camera = cam.get();
  if (!world || !camera) return;
  common::Vector3 origin, dir;
  if (removeInScreenCenter) {
    origin = camT->position();
    dir = camT->forward();
  } else {
    auto* in = runtime().Service<engine::input::Input>();
    const auto ray = camera->ScreenPointToRay(in ? in->pointerPosition() : common::Vector2{});
    origin = ray.origin;
    dir = ray.direction;
  }
  engine::physics::RaycastHit hit;
  // Pointing at nothing within reach drops the selection, so the delete key then has no target.
  if (!world->Raycast(origin, dir, hit, maxHitDistance, hitLayers) || !hit.object) {
    ResetSelectedObject();
    return;
  }
  engine::SceneObject* struck = hit.object;
  // Staying on the selected object returns early, which avoids adding a new Outline to it every
  // frame.
  if (hasIgnoreTag(struck->tag()) || struck == selected_object.get()) return;
  // The old marker must go before the handle is overwritten; afterwards nothing would lead back to
  // it.
  ResetSelectedObject();
  struck->AddComponent<engine::render::Outline>();
  selected_object = struck;
}

// Does nothing when the selected object is already gone, since its handle is then empty.
void ObjectRemover::ResetSelectedObject() {
  if (!selected_object) return;
  if (auto* marker = selected_object->GetComponent<engine::render::Outline>()) {
    // Off at once (the component itself goes at the end of the frame).
    marker->SetEnabled(false);
    runtime().Destroy(marker);
  }
  selected_object = nullptr;
}

void ObjectRemover::deleteSelectedObject() {
  if (!selected_object) return;
  log().Info("Removed " + selected_object->name());
  // Listeners run while the object still exists, so its pose can be read.
  OnObjectRemove.Invoke(selected_object.get(), &log());
  // A listener may have removed the object or cleared the selection, so the handle is tested
  // again.
  if (selected_object) runtime().Destroy(selected_object.get());
}

// Tags must match exactly, including case; an empty list ignores nothing.
bool ObjectRemover::hasIgnoreTag(const std::string& obj_tag) const {
  for (const auto& t : ignoredTags)
    if (t == obj_tag) return true;
  return false;
}

}  // namespace BuildSystem
