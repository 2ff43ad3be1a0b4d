/*
 * Turns pointer events and calls from code into the state and notifications of the retained
 * controls. A tap on a toggle and a press or drag on a slider go through the same setters that
 * code uses, so both are compared and announced alike. The setters store the new value before they
 * invoke listeners, which therefore read the new state. Overrides of the press and disable
 * handlers call Selectable's version first, because it keeps the pressed state that StateColour
 * reads.
 */
#include "engine/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Layout.h"

namespace engine::ui {

// --- Selectable --------------------------------------------------------------

common::Colour Selectable::StateColour() const {
  if (!interactable) return disabledColour;
  return pressed_ ? pressedColour : normalColour;
}

void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

// --- Button ------------------------------------------------------------------

void Button::Click() {
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.Invoke(&log());
}

void Button::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // Set before the listeners run, so a listener of onPress already sees held as true.
  held = true;
  onPress.Invoke(&log());
}

void Button::OnPointerUp(const PointerEventData& e) {
  Selectable::OnPointerUp(e);
  held = false;
  onRelease.Invoke(&log());
}

void Button::OnPointerClick(const PointerEventData&) { onClick.Invoke(&log()); }

void Button::OnDisable() {
  Selectable::OnDisable();
  held = false;
}

// --- Toggle ------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
  // The early return also ends a loop of listeners that set each other's toggles to the same
  // state.
  if (on == isOn) return;
  isOn = on;
  onValueChanged.Invoke(isOn, &log());
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn = on; }

void Toggle::OnPointerClick(const PointerEventData&) { SetIsOn(!isOn); }

// --- Slider ------------------------------------------------------------------

float Slider::Clamp(float v) const {
  // The limits may be given in reverse; std::clamp needs them in order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through std::clamp unchanged, and either infinity also becomes the lower limit.
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::SetValue(float v) {
  v = Clamp(v);
  // Compared after clamping: at 1 in a range of 0 to 1, a request for 5 becomes 1 and notifies
  // nobody.
  if (v == value) return;
  value = v;
  onValueChanged.Invoke(value, &log());
}

void Slider::SetValueWithoutNotify(float v) { value = Clamp(v); }

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 5 gives -5
  // / -10 = 0.5.
  if (span == 0.0f) return 0.0f;
  return std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

float Slider::ValueAt(float t) const { return Clamp(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::SetFromPointer(const PointerEventData& e) {
  const RectLayout* r = GetComponent<RectLayout>();
  // Written as a negation so that a NaN width is refused too.
  if (!r || !(r->screenRect().width > 0.0f)) return;
  SetValue(ValueAt((e.position.x - r->screenRect().x) / r->screenRect().width));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

// --- Dropdown ----------------------------------------------------------------

int Dropdown::ClampIndex(int index) const {
  // With no options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) {
  index = ClampIndex(index);
  if (index == value) return;
  value = index;
  // Before the notification, so listeners find the caption already up to date.
  RefreshShownValue();
  onValueChanged.Invoke(value, &log());
}

void Dropdown::SetValueWithoutNotify(int index) {
  value = ClampIndex(index);
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value = 0;
  expanded_ = false;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  options.insert(options.end(), texts.begin(), texts.end());
  // The index stays, but it may only now have an option: the first text added to an empty list at
  // index 0 becomes the caption.
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The field is public and may hold an index out of range; the sign is tested before the cast,
  // which would turn -1 into a huge number.
  shown_ = (value >= 0 && static_cast<std::size_t>(value) < options.size()) ? options[static_cast<std::size_t>(value)]
                                                                              : std::string();
  if (Text* caption = captionText.get()) caption->text = shown_;
}

void Dropdown::OnPointerClick(const PointerEventData&) {
  if (expanded_) Hide();
  else Show();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  expanded_ = false;
}

}  // namespace engine::ui
