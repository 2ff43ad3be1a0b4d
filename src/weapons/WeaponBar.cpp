/*
 * Keeps one index, selected, and lets Show make the active flags and the label follow it. When a
 * press lands on the UI, OnFrame switches the chosen weapon off and remembers it in suspended_;
 * OnLateFrame then brings it back, provided the index still points at it.
 */
#include "weapons/WeaponBar.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace weapons {

void WeaponBar::OnStart() {
  if (selected < 0 || selected >= static_cast<int>(weapons.size())) selected = 0;
  Show();
}

void WeaponBar::Select(int index) {
  if (index < 0 || index >= static_cast<int>(weapons.size())) {
    log().Warning("WeaponBar on \"" + object().name() + "\": there is no weapon " + std::to_string(index));
    return;
  }
  selected = index;
  Show();
}

engine::SceneObject* WeaponBar::current() const {
  return selected >= 0 && selected < static_cast<int>(weapons.size()) ? weapons[selected].get() : nullptr;
}

void WeaponBar::Show() {
  for (std::size_t i = 0; i < weapons.size(); ++i)
    if (weapons[i]) weapons[i]->SetActive(static_cast<int>(i) == selected);
  // names may be shorter than weapons; a weapon without a name blanks the label.
  if (label) label->text = selected < static_cast<int>(names.size()) ? names[selected] : std::string();
}

void WeaponBar::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  for (int i = 0; i < 9 && i < static_cast<int>(weapons.size()); ++i)
    if (input->KeyPressed(std::to_string(i + 1))) Select(i);
  if (!input->PointerPressed(0)) return;
  auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>();
  // A weapon that is already inactive is not remembered, so OnLateFrame does not switch on
  // something that was off before the press.
  if (events && events->IsPointerOverUI() && current() && current()->activeSelf()) {
    suspended_ = current();
    suspended_->SetActive(false);
  }
}

void WeaponBar::OnLateFrame() {
  if (!suspended_) return;
  // Back unless the press chose another weapon meanwhile.
  if (suspended_.get() == current()) suspended_->SetActive(true);
  suspended_ = nullptr;
}

}  // namespace weapons
