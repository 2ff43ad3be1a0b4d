#pragma once
// The Build / Rotate / Cancel panel. Each direct child of `buildPanel` is a button whose object
// name says what it does; the construction manager fills the three slots with what Build,
// Rotate and Cancel mean for the ghost and the surface under it.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace construction {

class ConstructionUI : public engine::Component {
 public:
  using Event = std::function<void()>;

  engine::Handle<engine::SceneObject> buildPanel;
  Event Build;
  Event Cancel;
  Event Rotate;

  static void Describe(engine::TypeBuilder<ConstructionUI>& t) {
    t.Field("buildPanel", &ConstructionUI::buildPanel)
        .Operation("OnUI", &ConstructionUI::OnUI)
        .Operation("OffUI", &ConstructionUI::OffUI);
  }

  void OnCreate() override;

  void OnUI();
  void OffUI();

 private:
  void SetListener(const std::string& objName);
};

}  // namespace construction
