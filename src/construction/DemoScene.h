#pragma once
// Two buttons of the example scene that tilt the main camera to a 45-degree or a straight-down
// view; only the pitch changes.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"

namespace construction {

class DemoScene : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> btn45;
  engine::Handle<engine::ui::Button> btn90;

  static void Describe(engine::TypeBuilder<DemoScene>& t) {
    t.Field("btn45", &DemoScene::btn45).Field("btn90", &DemoScene::btn90);
  }

  void OnCreate() override;

 private:
  static void SetXRotation(engine::Transform& t, float angle);
};

}  // namespace construction
