#pragma once
// Desktop camera of the construction kit: W A S D move it along the world's X and Z axes by a
// fixed step per frame, the mouse wheel zooms (orthographic size or field of view).
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace construction {

class KeyboardAndMouseInput : public engine::Component {
 public:
  engine::Handle<engine::render::Camera> gameCamera;

  static void Describe(engine::TypeBuilder<KeyboardAndMouseInput>& t) {
    t.Field("gameCamera", &KeyboardAndMouseInput::gameCamera);
  }

  void OnStart() override;
  void OnFrame() override;

  // One frame of the camera's movement and zoom (what OnFrame reads from input).
  void Step(bool a, bool w, bool s, bool d, float wheel);

 private:
  float ZoomSpeed = 3.0f;
  float CameraMoveSpeed = 0.2f;
};

// The zoom limits both construction cameras keep.
namespace zoom {
inline constexpr float kMinOrthographicSize = 0.1f;
inline constexpr float kMinFieldOfView = 0.1f;
inline constexpr float kMaxFieldOfView = 179.9f;
// Adds `by` to the orthographic size or the field of view, within the limits.
void Apply(engine::render::Camera& camera, float by);
}  // namespace zoom

}  // namespace construction
