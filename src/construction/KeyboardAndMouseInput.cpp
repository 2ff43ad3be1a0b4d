/*
 * Moves and zooms a camera from the keyboard and wheel. OnFrame only reads the input service and
 * passes plain values to Step, which can therefore be driven without one. The touch camera shares
 * the zoom arithmetic.
 */
#include "construction/KeyboardAndMouseInput.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace construction {

void zoom::Apply(engine::render::Camera& camera, float by) {
  // A positive step widens the view. The lower limits keep size and angle above zero: a size of
  // 0.5 with a step of -3 stops at 0.1.
  if (camera.orthographic)
    camera.orthographicSize = std::max(camera.orthographicSize + by, kMinOrthographicSize);
  else
    camera.fieldOfView = std::clamp(camera.fieldOfView + by, kMinFieldOfView, kMaxFieldOfView);
}

void KeyboardAndMouseInput::OnStart() {
  if (!gameCamera) gameCamera = engine::render::Camera::main(runtime());
}

void KeyboardAndMouseInput::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  using engine::input::Key;
  Step(input->KeyHeld(Key::A), input->KeyHeld(Key::W), input->KeyHeld(Key::S), input->KeyHeld(Key::D),
       input->Axis("Mouse ScrollWheel"));
}

void KeyboardAndMouseInput::Step(bool a, bool w, bool s, bool d, float wheel) {
  engine::render::Camera* camera = gameCamera.get();
  if (!camera) return;
  engine::Transform& t = camera->transform();
  common::Vector3 p = t.position();
  if (a) p.x -= CameraMoveSpeed;
  if (w) p.z += CameraMoveSpeed;
  if (s) p.z -= CameraMoveSpeed;
  if (d) p.x += CameraMoveSpeed;
  t.SetPosition(p);
  // Negated so that a positive wheel value zooms in: 0.1 gives a step of -0.3.
  zoom::Apply(*camera, -wheel * ZoomSpeed);
}

}  // namespace construction
