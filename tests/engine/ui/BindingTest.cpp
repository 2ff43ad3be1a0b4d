// Scene-file bindings of UI events to named operations.
#include "UiFixture.h"
#include "engine/ui/Controls.h"

using namespace uitest;
using engine::ui::Button;
using engine::ui::Dropdown;
using engine::ui::Slider;
using engine::ui::Toggle;

namespace {

// Checks that UI events listed in a scene file call named operations on a component of another
// object. The scene gives one object a Target and lets four controls refer to it by the id "t";
// the tests drive the controls from code and compare the calls that the Target recorded, in order.
// Smaller scenes cover cloning and bindings that must fail the load. The text is a bare list of
// objects without an enclosing array, which is the form the fixture's LoadScene is given
// throughout.
const char* kControls = R"(
  {"id": "t", "name": "T", "components": [{"type": "Target"}]},
  {"id": "button", "name": "Button", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "t", "component": "Target", "operation": "Ping"},
      {"target": "t", "component": "Target", "operation": "TakeInt", "argument": 1}]}}]},
  {"id": "dropdown", "name": "Dropdown", "components": [{"type": "Dropdown", "fields": {
      "options": ["a", "b", "c"],
      "onValueChanged": [{"target": "t", "component": "Target", "operation": "TakeInt"},
                         {"target": "t", "component": "Target", "operation": "Ping"}]}}]},
  {"id": "toggle", "name": "Toggle", "components": [{"type": "Toggle", "fields": {
      "onValueChanged": [{"target": "t", "component": "Target", "operation": "TakeBool"},
                         {"target": "t", "component": "Target", "operation": "TakeBool", "argument": false}]}}]},
  {"id": "slider", "name": "Slider", "components": [{"type": "Slider", "fields": {
      "onValueChanged": [{"target": "t", "component": "Target", "operation": "TakeFloat"}]}}]}
)";

}  // namespace

TEST_F(UiTest, BoundCallsPassTheirArgumentOrTheControlsValue) {
  ASSERT_TRUE(LoadScene(kControls)) << LastError();
  auto* target = rt().Find("T")->GetComponent<Target>();

  std::vector<std::string> order;
  auto* button = rt().Find("Button")->GetComponent<Button>();
  // Notes how many calls the target already holds when the listener runs; 2 means that both bound
  // calls were finished by then.
  button->onClick.AddListener([&order, target] { order.push_back("listener after " + std::to_string(target->calls.size())); });
  button->Click();
  EXPECT_EQ(target->calls, (std::vector<std::string>{"Ping", "TakeInt 1"}));
  // Bound calls run before the listeners added from code.
  EXPECT_EQ(order, (std::vector<std::string>{"listener after 2"}));

  // Emptied so that the next comparison holds only the calls of the three value controls.
  target->calls.clear();
  rt().Find("Dropdown")->GetComponent<Dropdown>()->SetValue(2);
  rt().Find("Toggle")->GetComponent<Toggle>()->SetIsOn(true);
  rt().Find("Slider")->GetComponent<Slider>()->SetValue(0.25f);
  // A binding without an argument receives the control's new value, so TakeInt gets index 2, while
  // Ping takes nothing and drops it. A written argument wins over the value: the toggle turns on,
  // yet its second binding passes false. The order is that of the bindings in the scene.
  EXPECT_EQ(target->calls, (std::vector<std::string>{"TakeInt 2", "Ping", "TakeBool true", "TakeBool false",
                                                     "TakeFloat 0.250000"}));
}

TEST_F(UiTest, BindingsAreCopiedIntoClonesAndPointIntoTheCopy) {
  // The button's binding names its own parent, so the target lies inside the part that is cloned.
  // That lets the test tell a redirected binding from one still pointing at the original.
  ASSERT_TRUE(LoadScene(R"(
    {"id": "panel", "name": "Panel", "components": [{"type": "Target"}], "children": [
      {"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": [
          {"target": "panel", "component": "Target", "operation": "Ping"}]}}]}]})"))
      << LastError();
  engine::SceneObject* original = rt().Find("Panel");
  // The original needs a listener of its own, or the count of 0 on the copy would prove nothing.
  original->transform().children().front()->object().GetComponent<Button>()->onClick.AddListener([] {});
  engine::SceneObject* copy = rt().Instantiate(*original);
  auto* copiedButton = copy->transform().children().front()->object().GetComponent<Button>();
  EXPECT_EQ(copiedButton->onClick.listenerCount(), 0u);  // listeners belong to whoever added them
  copiedButton->Click();
  // One call on the copy and none on the original show that the cloned binding reaches the cloned
  // panel.
  EXPECT_EQ(copy->GetComponent<Target>()->calls.size(), 1u);
  EXPECT_TRUE(original->GetComponent<Target>()->calls.empty());
}

TEST_F(UiTest, BadBindingsFailTheLoadWithTheirPlace) {
  struct Case {
    const char* binding;
    const char* reason;
  };
  // Each row spoils one part of a binding that would otherwise load. In the third row Button is a
  // known type and the id exists, but that object carries only a Target, so the message differs
  // from the one for an unknown type.
  const Case cases[] = {
      {R"({"target": "t", "component": "Target", "operation": "Pong"})", "Target has no operation \"Pong\""},
      {R"({"target": "t", "component": "Nothing", "operation": "Ping"})", "unknown component type \"Nothing\""},
      {R"({"target": "t", "component": "Button", "operation": "Click"})", "object \"t\" has no Button component"},
      {R"({"target": "nobody", "component": "Target", "operation": "Ping"})", "no object with id \"nobody\""},
      {R"({"target": "t", "component": "Target", "operation": "TakeInt", "argument": "one"})",
       "argument \"one\" does not suit Target.TakeInt"},
      {R"({"target": "t", "component": "Target", "operation": "Ping", "argument": 3})", "Target.Ping takes no argument"},
      {R"({"target": "t", "component": "Target", "operation": "Ping", "colour": 3})", "unknown binding key \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binding);
    // The log is emptied for each case, so that an earlier case's entries cannot pass for this
    // one's.
    rt().log().Clear();
    EXPECT_FALSE(LoadScene(std::string(R"({"id": "t", "name": "T", "components": [{"type": "Target"}]},
        {"id": "b", "name": "B", "components": [{"type": "Button", "fields": {"onClick": [)") + c.binding + "]}}]}"));
    const std::string error = LastError();
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The binding under test is the only entry of its list, so the place in the message ends in
    // index 0.
    EXPECT_NE(error.find("onClick/0"), std::string::npos) << error;
  }
}

TEST_F(UiTest, ABindingWhoseTargetWasRemovedLogsAndTheRestStillRun) {
  ASSERT_TRUE(LoadScene(kControls)) << LastError();
  auto* button = rt().Find("Button")->GetComponent<Button>();
  int listener = 0;
  button->onClick.AddListener([&listener] { ++listener; });
  // Only the target goes; the button and its two bindings stay, and a frame passes before the
  // click.
  rt().Destroy(rt().Find("T"));
  rt().Tick(0.02f);
  button->Click();
  EXPECT_EQ(listener, 1);
  // Each binding logs its own line, so the failed Ping did not keep TakeInt from being tried.
  EXPECT_EQ(rt().log().Count("UI binding to Target.Ping: its target object is gone"), 1);
  EXPECT_EQ(rt().log().Count("UI binding to Target.TakeInt: its target object is gone"), 1);
}
