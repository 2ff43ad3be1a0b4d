/*
 * At the start of a frame, turns a press of button 0 into a ray for the physics world. Without
 * input, physics or a main camera the press is dropped; without a UI service it goes straight to
 * the world.
 */
#include "app/PointerPressRouter.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiService.h"

namespace app {

void PointerPressRouter::OnFrameBegin() {
  auto* input = rt_.Service<engine::input::Input>();
  auto* world = rt_.Service<engine::physics::PhysicsWorld>();
  if (!input || !world || !input->PointerPressed(0)) return;
  if (auto* ui = rt_.Service<engine::ui::UiService>(); ui && ui->IsPointerOverUI()) return;
  engine::render::Camera* camera = engine::render::Camera::main(rt_);
  if (!camera) return;
  engine::render::Ray ray = camera->ScreenPointToRay(input->pointerPosition());
  world->PointerPress(ray.origin, ray.direction);
}

}  // namespace app
