#pragma once
// Touch camera of the construction kit: one finger pans (the scene point under it stays under
// it for an orthographic camera), two fingers pinch-zoom. It stands still while a ghost is
// being placed and while the player is using the UI.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputState.h"
#include "engine/render/Camera.h"

namespace construction {

class TouchInput : public engine::Component {
 public:
  common::OptionalPoint2 oldtouch;
  engine::Handle<engine::render::Camera> gameCamera;
  float perspectiveZoomSpeed = 0.02f;
  float orthoZoomSpeed = 0.02f;

  static void Describe(engine::TypeBuilder<TouchInput>& t) {
    t.Field("gameCamera", &TouchInput::gameCamera)
        .Field("perspectiveZoomSpeed", &TouchInput::perspectiveZoomSpeed)
        .Field("orthoZoomSpeed", &TouchInput::orthoZoomSpeed);
  }

  void OnFrame() override;

  // One frame with these touches (what OnFrame reads from input); `uiBusy` says the pointer is
  // over the UI or a control is selected.
  void Step(const engine::input::Touch* touches, int count, bool uiBusy);
};

}  // namespace construction
