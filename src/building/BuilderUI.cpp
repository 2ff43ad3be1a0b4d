/*
 * Fills a menu with one button per catalogue item and keeps its open, collapsed and selected state
 * in step with the animator, the canvas group and the object selector. Populatemenu stores the
 * selector and wires the buttons; a click then hands the item's index to the selector and
 * afterwards moves the highlight, which may collapse the menu. Opening, closing and collapsing all
 * end in SetIsCollapsed, which reports to the selector.
 */
#include "building/BuilderUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace BuildSystem {

void BuilderUI::Describe(engine::TypeBuilder<BuilderUI>& t) {
  t.Field("ButtonsParent", &BuilderUI::ButtonsParent)
      .Field("objPrefab", &BuilderUI::objPrefab)
      .Field("CollapseMenuButtonText", &BuilderUI::CollapseMenuButtonText)
      .Field("collapseAfterSelect", &BuilderUI::collapseAfterSelect)
      .Field("columns", &BuilderUI::columns)
      .Operation("ToggleMenu", static_cast<void (BuilderUI::*)()>(&BuilderUI::ToggleMenu))
      .Operation("CollapseMenu", &BuilderUI::CollapseMenu);
}

void BuilderUI::OnStart() {
  cv = GetComponent<engine::ui::CanvasGroup>();
  anim = GetComponent<engine::anim::Animator>();
  // The menu starts closed. ToggleMenu() reads blocksRaycasts as the open state, so clearing it
  // here makes the first toggle open the menu.
  if (cv) {
    cv->interactable = false;
    cv->blocksRaycasts = false;
    cv->alpha = 0.0f;
  }
  if (!objPrefab) log().Error("Missing objPrefab, please assign it!");
  if (!ButtonsParent) log().Error("Missing ButtonsParent, please assign it!");
  if (ButtonsParent) grid = ButtonsParent->GetComponent<engine::ui::GridLayout>();
  SetUpGrid();
}

float BuilderUI::CellSize(float width, float spacing, int paddingLeft, int paddingRight, int columns) {
  // One spacing comes off per column, although a row has one gap fewer: width 500, spacing 10,
  // paddings 5 and 5 and 5 columns give (500 - 50 - 10) / 5 = 88, leaving 10 spare.
  return (width - spacing * static_cast<float>(columns) - static_cast<float>(paddingRight) -
          static_cast<float>(paddingLeft)) /
         static_cast<float>(columns);
}

void BuilderUI::SetUpGrid() {
  engine::ui::GridLayout* g = grid.get();
  if (!g) return;
  auto* rect = GetComponent<engine::ui::RectLayout>();
  const float w = rect ? rect->size.x : 0.0f;
  const float c = CellSize(w, g->spacing.x, g->paddingLeft, g->paddingRight, columns);
  g->cellSize = {c, c};
  // The grid lays out as many columns as the setting says, whatever the width rounds to.
  g->constraintCount = columns;
}

// Without a canvas group this asks to open every time.
void BuilderUI::ToggleMenu() { ToggleMenu(!(cv && cv->blocksRaycasts)); }

void BuilderUI::ToggleMenu(bool val) {
  if (anim) anim->SetBool("isOpen", val);
  if (cv) {
    cv->interactable = val;
    cv->blocksRaycasts = val;
  }
  // Both directions clear the collapsed state, but the selector hears the opposite of val: closing
  // reports true while isMenuCollapsed is false.
  SetIsCollapsed(false, !val);
}

void BuilderUI::SetIsCollapsed(bool val, bool callbackEventValue) {
  isMenuCollapsed = val;
  if (anim) anim->SetBool("isCollapsed", val);
  if (CollapseMenuButtonText) CollapseMenuButtonText->text = val ? ">>" : "<<";
  if (selector) selector->CastOnCollapseEvent(callbackEventValue);
}

void BuilderUI::CollapseMenu() {
  isMenuCollapsed = !isMenuCollapsed;
  SetIsCollapsed(isMenuCollapsed, isMenuCollapsed);
}

void BuilderUI::SetSelectedItem(BuilderObjectUI* itemToHightlight, bool canCollapse) {
  // The old mark goes first, so picking the same button again leaves it marked.
  if (selectedObject) selectedObject->Select(false);
  if (itemToHightlight) itemToHightlight->Select(true);
  selectedObject = itemToHightlight;
  if (collapseAfterSelect && canCollapse) CollapseMenu();
}

void BuilderUI::Populatemenu(const BuildItemContainer& container, ObjectSelector& s) {
  // Stored before the early return, so collapse events reach the selector even when no buttons can
  // be made.
  selector = &s;
  if (!objPrefab || !ButtonsParent) return;
  for (std::size_t i = 0; i < container.items.size(); ++i) {
    engine::SceneObject* clone = runtime().Instantiate(*objPrefab, ButtonsParent.get(), false);
    clone->transform().SetLocalScale({1, 1, 1});
    clone->transform().SetLocalPosition({0, 0, 0});
    auto* button = clone->GetComponent<BuilderObjectUI>();
    if (!button) continue;
    // An empty entry still gets its button, and the index passed below stays the position in the
    // container.
    if (container.items[i]) button->SetUp(*container.items[i]);
    engine::Handle<ObjectSelector> target = &s;
    button->AddButtonListner(
        [target](int index) {
          if (target) target->UseItem(index);
        },
        static_cast<int>(i));
    // Has to follow SetUp, which clears the highlight. Passing false keeps filling the menu from
    // collapsing it.
    if (i == 0) SetSelectedItem(button, false);
  }
}

void BuilderObjectUI::Describe(engine::TypeBuilder<BuilderObjectUI>& t) {
  t.Field("selectColor", &BuilderObjectUI::selectColor)
      .Field("notSelectColor", &BuilderObjectUI::notSelectColor)
      .Field("itemName", &BuilderObjectUI::itemName)
      .Field("itemImage", &BuilderObjectUI::itemImage)
      .Field("borderImg", &BuilderObjectUI::borderImg);
}

void BuilderObjectUI::SetUp(const BuildItem& item) {
  if (itemName) itemName->text = item.Name;
  if (itemImage) itemImage->sprite = item.UiPicture;
  Select(false);
}

void BuilderObjectUI::Select(bool val) {
  if (!borderImg) return;
  borderImg->colour = val ? selectColor : notSelectColor;
}

void BuilderObjectUI::AddButtonListner(listner callback, int myIndex) {
  btn = GetComponent<engine::ui::Button>();
  if (!btn) return;
  engine::Handle<BuilderObjectUI> self = this;
  // The callback runs before the highlight moves, so self is tested after it. The menu is looked
  // up through the parents at click time.
  btn->onClick.AddListener([self, callback, myIndex] {
    if (callback) callback(myIndex);
    if (!self) return;
    if (auto* menu = self->object().GetComponentInParent<BuilderUI>()) menu->SetSelectedItem(self.get(), true);
    else self->log().Error("Missing Builder UI to deselect old button");
  });
}

}  // namespace BuildSystem
