/*
 * Wires two buttons to fixed pitches of the camera that is main when this component is created;
 * either button may be unset.
 */
#include "construction/DemoScene.h"

#include "engine/render/Camera.h"

namespace construction {

void DemoScene::OnCreate() {
  auto* camera = engine::render::Camera::main(runtime());
  if (!camera) {
    log().Warning("DemoScene on " + object().name() + ": there is no main camera to tilt");
    return;
  }
  // The camera's object, remembered now: later main cameras are not followed.
  engine::Handle<engine::SceneObject> target(&camera->object());
  auto bind = [&target](engine::ui::Button* button, float angle) {
    if (!button) return;
    // The listener copies target, because the local handle is gone by the time of a click.
    button->onClick.AddListener([target, angle] {
      if (engine::SceneObject* o = target.get()) SetXRotation(o->transform(), angle);
    });
  };
  bind(btn45.get(), 45.0f);
  bind(btn90.get(), 90.0f);
}

// Angles {30, 20, 0} with 90 become {90, 20, 0}.
void DemoScene::SetXRotation(engine::Transform& t, float angle) {
  const common::Vector3 e = t.localEulerAngles();
  t.SetLocalEulerAngles({angle, e.y, e.z});
}

}  // namespace construction
