/*
 * Turns a press into a ray from the camera and lets the tag of the object hit decide what the rig
 * follows. OnFrame filters out presses on controls and passes the rest to Select; calling Select
 * directly skips that filter.
 */
#include "camera/TargetSelector.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/UiService.h"

namespace camera {

void TargetSelector::OnCreate() {
  // Added at creation so that OnStart finds both components when it takes its handles.
  if (!GetComponent<engine::render::Camera>()) object().AddComponent<engine::render::Camera>();
  if (!GetComponent<engine::rig::StrategyCamera>()) object().AddComponent<engine::rig::StrategyCamera>();
}

void TargetSelector::OnStart() {
  cam = GetComponent<engine::rig::StrategyCamera>();
  camera = GetComponent<engine::render::Camera>();
}

void TargetSelector::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input || !input->PointerPressed(0)) return;
  if (auto* ui = runtime().Service<engine::ui::UiService>(); ui && ui->IsPointerOverUI()) return;
  Select(input->pointerPosition());
}

void TargetSelector::Select(common::Vector2 screenPoint) {
  engine::render::Camera* c = camera.get();
  engine::rig::StrategyCamera* rig = cam.get();
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  // The handles are resolved on each press, so a press does nothing when a component or the
  // physics service is absent.
  if (!c || !rig || !world) return;
  const engine::render::Ray ray = c->ScreenPointToRay(screenPoint);
  engine::physics::RaycastHit hit;
  if (!world->Raycast(ray.origin, ray.direction, hit)) return;
  engine::SceneObject* picked = hit.object;
  if (picked && picked->tag() == targetsTag) rig->SetTarget(picked);
  else rig->ResetTarget();
}

}  // namespace camera
