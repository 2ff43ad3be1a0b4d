/*
 * Takes a snapshot of the pose and the camera's zoom values in OnStart and writes it back in
 * ResetView, which the key check in OnFrame or an outside caller may trigger. `started_` marks
 * that the snapshot exists.
 */
#include "camera/CameraReset.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace camera {

void CameraReset::OnStart() {
  startPosition_ = transform().position();
  startRotation_ = transform().rotation();
  if (auto* cam = GetComponent<engine::render::Camera>()) {
    startSize_ = cam->orthographicSize;
    startFieldOfView_ = cam->fieldOfView;
  }
  started_ = true;
}

void CameraReset::OnFrame() {
  // An empty key turns the shortcut off; ResetView still works as a bound operation.
  if (key.empty()) return;
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->KeyPressed(key)) ResetView();
}

void CameraReset::ResetView() {
  if (!started_) return;  // bound to a button pressed before the first frame: nothing moved yet
  transform().SetPosition(startPosition_);
  transform().SetRotation(startRotation_);
  if (auto* cam = GetComponent<engine::render::Camera>()) {
    cam->orthographicSize = startSize_;
    cam->fieldOfView = startFieldOfView_;
  }
}

}  // namespace camera
