#pragma once
// The builder menu itself: one button per catalogue item in a grid, the selected button marked
// by its border, opening and collapsing driven through the menu's animation state machine
// (parameters "isOpen" and "isCollapsed") and its canvas group.
#include <memory>

#include "building/BuildEvents.h"
#include "building/ObjectSelector.h"
#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class GridLayout;
class Image;
class Text;
}  // namespace engine::ui

namespace BuildSystem {

class BuilderObjectUI;

class BuilderUI : public engine::Component, public IItemSelectionUI {
 public:
  engine::Handle<engine::SceneObject> ButtonsParent;
  engine::Handle<engine::SceneObject> objPrefab;
  engine::Handle<engine::ui::Text> CollapseMenuButtonText;
  bool collapseAfterSelect = false;
  engine::Handle<engine::ui::CanvasGroup> cv;
  engine::Handle<engine::anim::Animator> anim;
  bool isMenuCollapsed = false;
  engine::Handle<BuilderObjectUI> selectedObject;
  engine::Handle<engine::ui::GridLayout> grid;
  int columns = 5;
  engine::Handle<ObjectSelector> selector;

  static void Describe(engine::TypeBuilder<BuilderUI>& t);

  void ToggleMenu() override;
  void ToggleMenu(bool val) override;
  void CollapseMenu() override;
  bool isCollapsed() override { return isMenuCollapsed; }
  void Populatemenu(const BuildItemContainer& container, ObjectSelector& selector) override;
  void SetSelectedItem(BuilderObjectUI* itemToHightlight, bool canCollapse);
  void SetUpGrid();
  // The cell edge for a menu `width` wide: `columns` spacings and both paddings come off.
  static float CellSize(float width, float spacing, int paddingLeft, int paddingRight, int columns);

  void OnStart() override;

 private:
  void SetIsCollapsed(bool val, bool callbackEventValue);
};

class BuilderObjectUI : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> btn;
  common::Colour selectColor{0, 1, 0, 1};
  common::Colour notSelectColor{0, 0, 0, 0};
  engine::Handle<engine::ui::Text> itemName;
  engine::Handle<engine::ui::Image> itemImage;
  engine::Handle<engine::ui::Image> borderImg;

  static void Describe(engine::TypeBuilder<BuilderObjectUI>& t);

  void SetUp(const BuildItem& item);
  void Select(bool val);
  void AddButtonListner(listner callback, int myIndex);
};

}  // namespace BuildSystem
