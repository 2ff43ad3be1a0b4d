// Change notifications of the retained controls and their listeners.
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Controls.h"

using namespace uitest;
using engine::ui::Dropdown;
using engine::ui::Slider;
using engine::ui::Toggle;

namespace {

// Sets dropdowns, sliders and toggles from code and compares what their listeners heard with a
// list of expected lines. A case's function calls one of the Watch helpers, which adds the control
// to a fresh object, writes the start state straight into its fields, attaches a recording
// listener, applies the sets and returns the record. The start state goes in before the listener,
// so only the sets can show up. The tests after the table cover removing listeners and the
// dropdown's caption.
struct NotifyCase {
  const char* name;
  std::function<std::vector<std::string>(engine::SceneObject&)> run;
  std::vector<std::string> expected;  // what the listener saw, in order
};

// Ends the record with the final index, so a case without any notification still shows where the
// dropdown stands. The listener reads shownText() while it is being notified, which requires the
// text to match the new index by then.
std::vector<std::string> WatchDropdown(engine::SceneObject& o, int start, std::vector<int> sets, int options = 3) {
  auto* d = o.AddComponent<Dropdown>();
  for (int i = 0; i < options; ++i) d->options.push_back("option " + std::to_string(i));
  d->value = start;
  std::vector<std::string> seen;
  // The listener keeps a reference to a local list while the control lives on in the scene, so the
  // control must not be set again once this helper has returned.
  d->onValueChanged.AddListener([&seen, d](int v) { seen.push_back("dropdown " + std::to_string(v) + " shown " + d->shownText()); });
  for (int s : sets) d->SetValue(s);
  seen.push_back("final " + std::to_string(d->value));
  return seen;
}

// Values are recorded as text with two decimals, so 0.75 becomes "slider 0.75". No final value is
// added, and a silent slider returns an empty list.
std::vector<std::string> WatchSlider(engine::SceneObject& o, float min, float max, float start, std::vector<float> sets,
                                     bool whole = false) {
  auto* s = o.AddComponent<Slider>();
  s->minValue = min;
  s->maxValue = max;
  s->wholeNumbers = whole;
  s->value = start;
  std::vector<std::string> seen;
  s->onValueChanged.AddListener([&seen](float v) { seen.push_back("slider " + common::FormatFloat(v, 2)); });
  for (float v : sets) s->SetValue(v);
  return seen;
}

std::vector<std::string> WatchToggle(engine::SceneObject& o, bool start, std::vector<bool> sets) {
  auto* t = o.AddComponent<Toggle>();
  t->isOn = start;
  std::vector<std::string> seen;
  t->onValueChanged.AddListener([&seen](bool v) { seen.push_back(v ? "toggle on" : "toggle off"); });
  for (bool v : sets) t->SetIsOn(v);
  return seen;
}

}  // namespace

TEST_F(UiTest, SettingAControlFromCodeNotifiesOnlyWhenItsValueChanges) {
  // A value is clamped or rounded first and compared with the current one afterwards. Index 10 on
  // the last of three options becomes 2, equals the current index and stays silent. The
  // whole-number slider starts at 2: 2.4 rounds to 2 and is silent, 2.6 rounds to 3 and notifies
  // once.
  const std::vector<NotifyCase> cases = {
      {"dropdown same index", [](auto& o) { return WatchDropdown(o, 1, {1}); }, {"final 1"}},
      {"dropdown new index", [](auto& o) { return WatchDropdown(o, 1, {2}); }, {"dropdown 2 shown option 2", "final 2"}},
      {"dropdown index past the end clamps to the last option",
       [](auto& o) { return WatchDropdown(o, 0, {10}); }, {"dropdown 2 shown option 2", "final 2"}},
      {"dropdown past the end while on the last option",
       [](auto& o) { return WatchDropdown(o, 2, {10}); }, {"final 2"}},
      {"dropdown negative index clamps to the first",
       [](auto& o) { return WatchDropdown(o, 1, {-4}); }, {"dropdown 0 shown option 0", "final 0"}},
      {"dropdown without options stays at 0", [](auto& o) { return WatchDropdown(o, 0, {3}, 0); }, {"final 0"}},
      {"dropdown set twice to one value notifies once",
       [](auto& o) { return WatchDropdown(o, 0, {2, 2}); }, {"dropdown 2 shown option 2", "final 2"}},
      {"slider same value", [](auto& o) { return WatchSlider(o, 0, 1, 0.5f, {0.5f}); }, {}},
      {"slider new value", [](auto& o) { return WatchSlider(o, 0, 1, 0.5f, {0.75f}); }, {"slider 0.75"}},
      {"slider above the range clamps", [](auto& o) { return WatchSlider(o, 0, 1, 0.5f, {3.0f}); }, {"slider 1.00"}},
      {"slider above the range at the maximum", [](auto& o) { return WatchSlider(o, 0, 1, 1.0f, {3.0f}); }, {}},
      {"slider whole numbers round", [](auto& o) { return WatchSlider(o, 0, 10, 2.0f, {2.4f, 2.6f}, true); }, {"slider 3.00"}},
      {"toggle same state", [](auto& o) { return WatchToggle(o, false, {false}); }, {}},
      {"toggle on then off", [](auto& o) { return WatchToggle(o, false, {true, true, false}); }, {"toggle on", "toggle off"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case keeps one case's control and its listener away from the next.
    engine::SceneObject* o = rt().CreateObject(c.name);
    EXPECT_EQ(c.run(*o), c.expected);
  }
}

TEST_F(UiTest, ListenersAddedTwiceRunTwiceAndRemovingOneLeavesTheOther) {
  auto* t = rt().CreateObject("t")->AddComponent<Toggle>();
  int runs = 0;
  auto count = [&runs](bool) { ++runs; };
  // The returned id stands for this one registration, not for the function, so the same function
  // added again below is a separate entry.
  uint64_t first = t->onValueChanged.AddListener(count);
  t->onValueChanged.AddListener(count);
  t->SetIsOn(true);
  EXPECT_EQ(runs, 2);
  t->onValueChanged.RemoveListener(first);
  // Back to off, because setting on again would change nothing and run no listener. The remaining
  // registration takes the count from 2 to 3.
  t->SetIsOn(false);
  EXPECT_EQ(runs, 3);
}

TEST_F(UiTest, DropdownOptionsAndShownText) {
  auto* o = rt().CreateObject("d");
  auto* caption = o->AddComponent<engine::ui::Text>();
  auto* d = o->AddComponent<Dropdown>();
  // The caption is linked before any option exists, so adding the first ones already fills it with
  // option 0.
  d->captionText = caption;
  int notified = 0;
  d->onValueChanged.AddListener([&notified](int) { ++notified; });

  d->AddOptions({"Low", "High"});
  EXPECT_EQ(caption->text, "Low");
  d->AddOptions({"Ультра"});
  // Options are appended, so the one added last has index 2.
  d->SetValue(2);
  EXPECT_EQ(caption->text, "Ультра");
  // Setting the index without a notification shows it only after a refresh does not apply:
  // the caption follows at once.
  d->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text, "High");
  d->ClearOptions();
  // Clearing moves the index from 1 back to 0 and empties the caption, without a notification.
  EXPECT_EQ(d->value, 0);
  EXPECT_EQ(caption->text, "");
  // Only SetValue(2) counted; adding options, the silent set and the clearing did not.
  EXPECT_EQ(notified, 1);
  // An index that the options do not reach shows nothing rather than reading past the list.
  d->value = 7;
  // Writing the field goes round the clamping in SetValue, which would have turned 7 into 0 on an
  // empty list.
  d->RefreshShownValue();
  EXPECT_EQ(d->shownText(), "");
}
