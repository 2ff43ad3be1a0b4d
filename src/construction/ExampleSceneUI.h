#pragma once
// The example scene's item menu and money label: each button of the menu panel starts a
// placement of the template its object name stands for and closes the menu; the label shows
// the shop's takings every frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphics.h"

namespace construction {

class ConstructionManager;

class ExampleSceneUI : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> money_text;
  engine::Handle<engine::SceneObject> buildPanel;
  engine::Handle<ConstructionManager> cm;

  static void Describe(engine::TypeBuilder<ExampleSceneUI>& t);

  void OnCreate() override;
  void OnFrame() override;

  void OnOffPanel();

  // The template a menu button's object name stands for; empty for any other button.
  static std::string TemplateFor(const std::string& buttonName);

 private:
  void SetListener(const std::string& objName);
};

}  // namespace construction
