/*
 * Pans or zooms a camera from the current touches. OnFrame gathers them with the state of the UI,
 * and Step does the work: one finger pans by its distance from the point stored in oldtouch, two
 * change the zoom, and three or more do nothing.
 */
#include "construction/TouchInput.h"

#include "construction/ConstructionManager.h"
#include "construction/KeyboardAndMouseInput.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace construction {

using common::Vector2;

void TouchInput::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  bool uiBusy = false;
  if (auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>())
    uiBusy = events->IsPointerOverUI() || events->currentSelected() != nullptr;
  const auto& touches = input->touches();
  Step(touches.data(), static_cast<int>(touches.size()), uiBusy);
}

void TouchInput::Step(const engine::input::Touch* touches, int count, bool uiBusy) {
  if (ConstructionManager::constructionMode || uiBusy) return;
  engine::render::Camera* camera = gameCamera.get();
  if (!camera) return;
  if (count <= 0) {
    // With no finger down the stored point is dropped, so the next touch does not pan from where
    // the last one ended.
    oldtouch.Reset();
    return;
  }
  if (count == 1) {
    const engine::input::Touch& t = touches[0];
    const float H = static_cast<float>(camera->pixelHeight());
    if (oldtouch && t.phase == engine::input::TouchPhase::Moved && H > 0.0f) {
      const Vector2 d = oldtouch.value - t.position;
      const float S = camera->orthographicSize;
      // An orthographic view is 2 * S units high over H pixels: with S = 5 and H = 1000, a drag of
      // 100 pixels moves the camera 1 unit, against the finger.
      camera->transform().Translate(common::Vector3{d.x * S / H * 2.0f, d.y * S / H * 2.0f, 0.0f});
    }
    oldtouch = t.position;
    return;
  }
  if (count == 2) {
    const Vector2 c0 = touches[0].position, c1 = touches[1].position;
    const Vector2 p0 = c0 - touches[0].deltaPosition, p1 = c1 - touches[1].deltaPosition;
    // Subtracting deltaPosition gave last frame's points. Fingers closing from 200 to 150 pixels
    // apart give 50, which at a speed of 0.02 adds 1 to the size or angle.
    const float diff = (p0 - p1).Magnitude() - (c0 - c1).Magnitude();
    zoom::Apply(*camera, diff * (camera->orthographic ? orthoZoomSpeed : perspectiveZoomSpeed));
  }
}

}  // namespace construction
