/*
 * Turns clicks on the panel's buttons into calls of the Build, Rotate and Cancel slots. OnCreate
 * gives each button a listener carrying its object's name, and SetListener looks up the slot only
 * when the click comes, so slots may be filled or replaced after creation.
 */
#include "construction/ConstructionUI.h"

#include "engine/ui/Controls.h"

namespace construction {

void ConstructionUI::OnCreate() {
  engine::SceneObject* panel = buildPanel.get();
  if (!panel) {
    log().Warning("ConstructionUI on " + object().name() + ": buildPanel is not set; the panel has no buttons");
    return;
  }
  for (engine::Transform* child : panel->transform().children()) {
    auto* button = child->object().GetComponent<engine::ui::Button>();
    if (!button) continue;
    const std::string name = child->object().name();
    engine::Handle<ConstructionUI> self(this);
    // Through the handle, a click that comes after this component is gone does nothing.
    button->onClick.AddListener([self, name] {
      if (ConstructionUI* ui = self.get()) ui->SetListener(name);
    });
  }
}

void ConstructionUI::SetListener(const std::string& objName) {
  // A slot the manager has not filled yet does nothing.
  auto raise = [](const Event& e) {
    if (e) e();
  };
  if (objName == "Build") {
    // The slot runs before the panel closes. Rotate leaves the panel open, so it can be pressed
    // repeatedly.
    raise(Build);
    OffUI();
  } else if (objName == "Rotate") {
    raise(Rotate);
  } else if (objName == "Cancel") {
    raise(Cancel);
    OffUI();
  }
}

void ConstructionUI::OnUI() {
  if (engine::SceneObject* panel = buildPanel.get()) panel->SetActive(true);
}

void ConstructionUI::OffUI() {
  if (engine::SceneObject* panel = buildPanel.get()) panel->SetActive(false);
}

}  // namespace construction
