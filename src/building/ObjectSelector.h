#pragma once
// The builder menu's controller: clones the menu, fills it from the catalogue, opens and closes
// it with the placer's toggle key (the placer turns placing on and off with the same key),
// collapses it with its own key, hands the chosen item to the placer and keeps the placer from
// placing while the pointer is over the menu.
#include <memory>
#include <string>

#include "building/BuildEvents.h"
#include "building/BuildItem.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class EventSystem;
}

namespace BuildSystem {

class ObjectPlacer;
class ObjectSelector;

// What the selector needs of a menu.
class IItemSelectionUI {
 public:
  virtual ~IItemSelectionUI() = default;
  virtual void ToggleMenu() = 0;
  virtual void ToggleMenu(bool val) = 0;
  virtual void CollapseMenu() = 0;
  virtual bool isCollapsed() = 0;
  virtual void Populatemenu(const BuildItemContainer& container, ObjectSelector& selector) = 0;
};

class ObjectSelector : public engine::Component {
 public:
  std::shared_ptr<BuildItemContainer> buildObjectList;
  engine::Handle<engine::SceneObject> BuilderMenuPrefab;
  std::string CollapseMenuKey;  // empty: no key
  engine::Handle<ObjectPlacer> objPlacer;
  std::string activeKey;
  bool isActive = true;
  bool isOpen = false;
  UIEvent OnMenuToggle;
  UIEvent OnMenuCollapse;
  SelectionEvent OnItemSelect;

  static void Describe(engine::TypeBuilder<ObjectSelector>& t);

  // The menu found in the clone; null when there is none.
  IItemSelectionUI* builderUI() const;

  void Enable(bool val);
  void Toggle();
  void Toggle(bool val);
  void CastOnCollapseEvent(bool val) { OnMenuCollapse.Invoke(val, &log()); }
  void UseItem(int index);
  bool isMouseOnUI();

  void OnStart() override;
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  void ToggleUI(bool val);
  engine::Handle<engine::Component> menu_;
  engine::Handle<engine::ui::EventSystem> events_;
};

}  // namespace BuildSystem
