/*
 * Links a menu, reached only through IItemSelectionUI, to the placer on the same object. OnStart
 * must find and fill the menu before the other methods can use it. State then changes along two
 * paths: a key press flips the menu alone, because the placer hears that key itself, while Toggle
 * and Enable drive menu and placer together. A chosen index travels from UseItem to the placer and
 * then to listeners.
 */
#include "building/ObjectSelector.h"

#include "building/ObjectPlacer.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace BuildSystem {

namespace {

// The first component on the object or below it that is a menu.
engine::Component* FindMenu(engine::SceneObject& o) {
  for (const auto& c : o.components())
    if (dynamic_cast<IItemSelectionUI*>(c.get())) return c.get();
  for (engine::Transform* child : o.transform().children())
    if (auto* m = FindMenu(child->object())) return m;
  return nullptr;
}

}  // namespace

// The two overloads of Toggle get separate names: Toggle flips the menu, SetOpen takes the wanted
// state.
void ObjectSelector::Describe(engine::TypeBuilder<ObjectSelector>& t) {
  t.Field("buildObjectList", &ObjectSelector::buildObjectList)
      .Field("BuilderMenuPrefab", &ObjectSelector::BuilderMenuPrefab)
      .Field("CollapseMenuKey", &ObjectSelector::CollapseMenuKey)
      .Field("isActive", &ObjectSelector::isActive)
      .Operation("Enable", &ObjectSelector::Enable)
      .Operation("Toggle", static_cast<void (ObjectSelector::*)()>(&ObjectSelector::Toggle))
      .Operation("SetOpen", static_cast<void (ObjectSelector::*)(bool)>(&ObjectSelector::Toggle))
      .Operation("UseItem", &ObjectSelector::UseItem);
}

// The cast is made on each call, so a menu that has been removed gives null and not a stale
// pointer.
IItemSelectionUI* ObjectSelector::builderUI() const { return dynamic_cast<IItemSelectionUI*>(menu_.get()); }

void ObjectSelector::OnStart() {
  objPlacer = GetComponent<ObjectPlacer>();
  // Copied once: a later change of the placer's toggleKey is not followed here.
  if (objPlacer) activeKey = objPlacer->toggleKey;
  if (!BuilderMenuPrefab) {
    log().Error("Missing BuilderMenuPrefab, please assign it!");
    return;
  }
  if (!buildObjectList) {
    log().Error("Missing buildObjectList, please assign it!");
    return;
  }
  engine::SceneObject* clone = runtime().Instantiate(*BuilderMenuPrefab);
  menu_ = FindMenu(*clone);
  IItemSelectionUI* menu = builderUI();
  if (!menu) {
    log().Error("Please make sure that the UI prefab has one script that implements: IItemSlectionUI interface");
    return;
  }
  // The menu is filled before the list is checked, so an invalid list is still handed to it.
  menu->Populatemenu(*buildObjectList, *this);
  if (!buildObjectList->isValid()) {
    log().Error("Please add some some Items to list");
    return;
  }
  // Makes the first item current without a ghost, so placing has an item as soon as it is switched
  // on.
  if (objPlacer) objPlacer->SetObjectToPlace(buildObjectList->items[0]);
}

void ObjectSelector::OnFrame() {
  auto* in = runtime().Service<engine::input::Input>();
  if (!in) return;
  // The placer is not told, since its own OnFrame reads the same key; a call from here would
  // handle one press twice.
  if (!activeKey.empty() && in->KeyPressed(activeKey) && isActive) {
    if (IItemSelectionUI* menu = builderUI()) menu->ToggleMenu();
    else log().Error("Missing UI for ObjectSelector!");
    isOpen = !isOpen;
    OnMenuToggle.Invoke(isOpen, &log());
  }
  // Tested after the flip above, so it sees the new isOpen. Collapsing leaves isOpen as it is.
  if (!CollapseMenuKey.empty() && in->KeyPressed(CollapseMenuKey) && isActive && isOpen)
    if (IItemSelectionUI* menu = builderUI()) menu->CollapseMenu();
}

void ObjectSelector::OnFixedStep() {
  // The value is negated because the placer stores "not on UI". It is refreshed in the fixed step,
  // while the placer reads it in OnFrame.
  if (isOpen && objPlacer) objPlacer->SetIsMouseNotOnUI(!isMouseOnUI());
}

// Looks the event system up on first need and again if it has gone. Without one the answer is
// true, which holds the place key back.
bool ObjectSelector::isMouseOnUI() {
  if (!events_) events_ = runtime().FindObjectOfType<engine::ui::EventSystem>();
  if (!events_) {
    log().Error("Please create an eventSytem in the scene!");
    return true;
  }
  return events_->IsPointerOverUI();
}

void ObjectSelector::ToggleUI(bool val) {
  if (IItemSelectionUI* menu = builderUI()) menu->ToggleMenu(val);
  else log().Error("Missing UI for ObjectSelector!");
}

// Either value closes the menu and ends placing; Enable(true) only lets the keys work again.
void ObjectSelector::Enable(bool val) {
  isActive = val;
  Toggle(false);
  if (objPlacer) objPlacer->Enable(isActive);
}

void ObjectSelector::Toggle() {
  isOpen = !isOpen;
  Toggle(isOpen);
}

// Sets menu and placer to one state even if they had drifted apart, and raises OnMenuToggle even
// when the state is unchanged. isActive limits the keys, not this call.
void ObjectSelector::Toggle(bool val) {
  isOpen = val;
  ToggleUI(val);
  if (objPlacer) objPlacer->Toggle(isOpen);
  OnMenuToggle.Invoke(isOpen, &log());
}

void ObjectSelector::UseItem(int index) {
  // With no list the count is 0, so each index is refused; with three items 0 to 2 pass.
  const int n = buildObjectList ? static_cast<int>(buildObjectList->items.size()) : 0;
  if (index < 0 || index >= n) {
    log().Error("No item for index: " + std::to_string(index));
    return;
  }
  if (objPlacer) objPlacer->SetObjectToPlaceAndCreateGhost(buildObjectList->items[static_cast<std::size_t>(index)]);
  OnItemSelect.Invoke(index, &log());
}

}  // namespace BuildSystem
