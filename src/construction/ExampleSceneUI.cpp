/*
 * Runs the item menu and the money label of the example scene. Each menu button gets a listener
 * carrying its object's name; a click maps that name to a template, asks the manager for a ghost
 * of it and toggles the panel. The label is rewritten every frame from the static money count.
 */
#include "construction/ExampleSceneUI.h"

#include "actors/GameManager.h"
#include "construction/ConstructionManager.h"
#include "engine/ui/Controls.h"

namespace construction {

void ExampleSceneUI::Describe(engine::TypeBuilder<ExampleSceneUI>& t) {
  t.Field("money_text", &ExampleSceneUI::money_text)
      .Field("buildPanel", &ExampleSceneUI::buildPanel)
      .Field("cm", &ExampleSceneUI::cm)
      .Operation("OnOffPanel", &ExampleSceneUI::OnOffPanel);
}

void ExampleSceneUI::OnCreate() {
  engine::SceneObject* panel = buildPanel.get();
  if (!panel) {
    log().Warning("ExampleSceneUI on " + object().name() + ": buildPanel is not set; the item menu has no buttons");
    return;
  }
  // Only direct children present now are wired; buttons added later get no listener.
  for (engine::Transform* child : panel->transform().children()) {
    auto* button = child->object().GetComponent<engine::ui::Button>();
    if (!button) continue;
    const std::string name = child->object().name();
    engine::Handle<ExampleSceneUI> self(this);
    button->onClick.AddListener([self, name] {
      if (ExampleSceneUI* ui = self.get()) ui->SetListener(name);
    });
  }
}

void ExampleSceneUI::OnFrame() {
  if (engine::ui::Text* label = money_text.get()) label->text = std::to_string(actors::GameManager::money);
}

// Matching is exact and case-sensitive: "Table1" gives "table1", but "table1" gives an empty
// string.
std::string ExampleSceneUI::TemplateFor(const std::string& buttonName) {
  if (buttonName == "Table1") return "table1";
  if (buttonName == "Table2") return "table2";
  if (buttonName == "Crown") return "crown";
  if (buttonName == "Apple") return "apple";
  return {};
}

// A name without a template starts no placement but still toggles the panel, and so does a missing
// manager.
void ExampleSceneUI::SetListener(const std::string& objName) {
  const std::string item = TemplateFor(objName);
  if (!item.empty()) {
    if (ConstructionManager* manager = cm.get()) manager->CreateGhostObject(item);
  }
  OnOffPanel();
}

void ExampleSceneUI::OnOffPanel() {
  if (engine::SceneObject* panel = buildPanel.get()) panel->SetActive(!panel->activeSelf());
}

}  // namespace construction
