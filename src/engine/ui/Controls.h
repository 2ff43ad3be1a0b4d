#pragma once
// The retained controls. Setting a value from code behaves as a change by the player: the
// control notifies its listeners when, and only when, the value it ends up with differs from
// the one it had (a drop-down list first clamps the index to its options, a slider clamps to
// its range). Each control draws a plain default look of its own unless its object carries an
// Image, which is then tinted with the control's state colours.
#include <string>
#include <vector>

#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  common::Colour normalColour{0.93f, 0.93f, 0.93f, 1.0f};
  common::Colour pressedColour{0.72f, 0.72f, 0.72f, 1.0f};
  common::Colour disabledColour{0.75f, 0.75f, 0.75f, 0.5f};

  // Whether a press on it is being held now (for drawing).
  bool isPressed() const { return pressed_; }
  common::Colour StateColour() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }

  static void Describe(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("normalColour", &Selectable::normalColour)
        .Field("pressedColour", &Selectable::pressedColour)
        .Field("disabledColour", &Selectable::disabledColour);
  }

 protected:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // A press on the button began, and the press ended (wherever the pointer is then).
  UiEvent<> onPress;
  UiEvent<> onRelease;
  // True between a press on the button and the end of that press. A press and a release in one
  // frame leave it false.
  bool held = false;

  // As if the player clicked it (scenario scripts, keyboard shortcuts).
  void Click();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Button>& t) {
    t.Inherit<Selectable>()
        .Field("onClick", &Button::onClick)
        .Field("onPress", &Button::onPress)
        .Field("onRelease", &Button::onRelease)
        .Operation("Click", &Button::Click);
  }
};

class Toggle : public Selectable {
 public:
  bool isOn = false;
  // Shown while on (a check mark); none: the toggle draws its own mark.
  Handle<Image> graphic;
  UiEvent<bool> onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& e) override;

  static void Describe(TypeBuilder<Toggle>& t) {
    t.Inherit<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn);
  }
};

// A horizontal slider, minimum at the left.
class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float value = 0.0f;
  UiEvent<float> onValueChanged;
  common::Colour fillColour{0.25f, 0.55f, 0.95f, 1.0f};

  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Where `value` sits in the range, 0 to 1.
  float normalizedValue() const;
  // The value a pointer at fraction `t` of the track stands for (clamped, rounded if whole).
  float ValueAt(float t) const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  static void Describe(TypeBuilder<Slider>& t) {
    t.Inherit<Selectable>()
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("fillColour", &Slider::fillColour)
        .Operation("SetValue", &Slider::SetValue);
  }

 private:
  float Clamp(float v) const;
  void SetFromPointer(const PointerEventData& e);
};

// A drop-down list: a click opens the list of options below it, a click on an option selects it.
class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  int value = 0;
  // Shows the selected option's text; none: the list draws its caption itself.
  Handle<Text> captionText;
  UiEvent<int> onValueChanged;

  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Removes every option; the index goes back to 0 without a notification.
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  void AddOption(const std::string& text) { AddOptions({text}); }
  // Shows the text of the selected option (empty when the index has no option).
  void RefreshShownValue();
  const std::string& shownText() const { return shown_; }

  bool expanded() const { return expanded_; }
  void Show() { expanded_ = interactable && !options.empty(); }
  void Hide() { expanded_ = false; }

  void OnPointerClick(const PointerEventData& e) override;
  void OnDisable() override;
  void OnEnable() override { RefreshShownValue(); }

  static void Describe(TypeBuilder<Dropdown>& t) {
    t.Inherit<Selectable>()
        .Field("options", &Dropdown::options)
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Operation("SetValue", &Dropdown::SetValue)
        .Operation("ClearOptions", &Dropdown::ClearOptions)
        .Operation("RefreshShownValue", &Dropdown::RefreshShownValue);
  }

 private:
  int ClampIndex(int index) const;
  bool expanded_ = false;
  std::string shown_;
};

}  // namespace engine::ui
