// Animator behaviour: parameters driving transitions, clips writing properties, speed, play by
// name, triggers with exit times, cross-fades and the enabled flag.
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "engine/anim/PropertyTarget.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace animtest {
namespace {

using engine::anim::Animator;

// No default state is named, so the first one, Closed, is where the animator starts. Each state
// writes only the properties in its own clip: Collapsed moves the panel and leaves alpha alone.
// The only way out of Collapsed leads to Open, so closing a collapsed menu takes two transitions.
constexpr const char* kMenu = R"({
  "parameters": [{"name": "isOpen", "type": "bool"}, {"name": "isCollapsed", "type": "bool"}],
  "states": [
    {"name": "Closed", "clip": {"curves": [{"path": "Panel", "property": "Fader.alpha", "keys": [{"time": 0, "value": 0}]}]}},
    {"name": "Open", "clip": "anim/Open.clip.json"},
    {"name": "Collapsed", "clip": {"curves": [{"path": "Panel", "property": "Transform.localPosition.x",
                                              "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": -200}]}]}}
  ],
  "transitions": [
    {"from": "Closed", "to": "Open", "conditions": [{"parameter": "isOpen"}]},
    {"from": "Open", "to": "Closed", "conditions": [{"parameter": "isOpen", "mode": "false"}]},
    {"from": "Open", "to": "Collapsed", "conditions": [{"parameter": "isCollapsed"}]},
    {"from": "Collapsed", "to": "Open", "conditions": [{"parameter": "isCollapsed", "mode": "false"}]}
  ]})";

// Over 0.5 s alpha rises from 0 to 1 while the tint goes from white to red. The clip does not ask
// to loop. Each tint key has four numbers, matching the width the property is registered with.
constexpr const char* kOpenClip = R"({"curves": [
  {"path": "Panel", "property": "Fader.alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
  {"path": "Panel", "property": "Fader.tint", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.5, "value": [1, 0, 0, 1]}]}]})";

class AnimatorTest : public AnimTest {
 protected:
  // Runs after the AnimTest constructor, which has installed the animation service, and before a
  // test makes an animator. That order makes "Fader.tint" known and both files present by the time
  // a controller is loaded. The getter and the setter must agree on the channel order r, g, b, a.
  AnimatorTest() {
    // The colour is no described field: it reaches the clip through a registered property, as
    // a material colour would.
    engine::anim::EnsureAnimService(rt()).properties().Register(
        "Fader.tint", std::make_unique<engine::anim::ComponentProperty<Fader>>(
                          4, [](const Fader& f, float* o) { o[0] = f.tint.r, o[1] = f.tint.g, o[2] = f.tint.b, o[3] = f.tint.a; },
                          [](Fader& f, const float* i) { f.tint = {i[0], i[1], i[2], i[3]}; }));
    Write("anim/Menu.json", kMenu);
    Write("anim/Open.clip.json", kOpenClip);
  }
};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsAndTheClipWritesProperties) {
  engine::SceneObject* panel = nullptr;
  Animator* a = MakeAnimated("anim/Menu.json", &panel);
  Fader* f = panel->GetComponent<Fader>();
  // Starting away from zero shows that the single key of Closed is really written.
  f->alpha = 0.7f;
  Run(0.2f);
  EXPECT_EQ(a->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(f->alpha, 0.0f);

  a->SetBool("isOpen", true);
  // Five frames of 0.05 s are half of the 0.5 s clip, so alpha is 0.5 and green has dropped from 1
  // to 0.5. The frame that takes the transition already counts towards the new state's time.
  Run(0.25f);
  EXPECT_EQ(a->currentStateName(), "Open");
  EXPECT_NEAR(f->alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(f->tint.g, 0.5f, 1e-4f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(f->alpha, 1.0f);  // a clip that does not loop holds its last key
  EXPECT_FLOAT_EQ(f->tint.g, 0.0f);

  a->SetBool("isCollapsed", true);
  // Exactly the length of the Collapsed clip, so x arrives at its last key, -200.
  Run(0.5f);
  EXPECT_EQ(a->currentStateName(), "Collapsed");
  EXPECT_NEAR(panel->transform().localPosition().x, -200.0f, 1e-3f);
  EXPECT_FLOAT_EQ(f->alpha, 1.0f);  // not animated by this state: left as it was

  // Both flags are cleared before a frame runs, so the two frames that follow have to pass through
  // Open to reach Closed.
  a->SetBool("isCollapsed", false);
  a->SetBool("isOpen", false);
  Run(0.1f);
  // One transition a frame: back to Open first, then on to Closed.
  EXPECT_EQ(a->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(f->alpha, 0.0f);
  EXPECT_FALSE(a->GetBool("isOpen"));
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 0);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(AnimatorTest, SpeedZeroHoldsThePoseAndOneResumesIt) {
  Write("anim/Spin.json", R"({"states": [{"name": "Spin", "clip": {"loop": true, "curves": [
      {"property": "Transform.localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]}}]})");
  Animator* a = MakeAnimated("anim/Spin.json");
  engine::Transform& t = a->transform();
  // The curve covers 10 units in one second, so 0.3 s puts x at 3.
  Run(0.3f);
  const float held = t.localPosition().x;
  EXPECT_NEAR(held, 3.0f, 1e-3f);
  a->speed = 0.0f;
  // Two seconds would be two whole loops at normal speed, so the time is checked as well as the
  // position below.
  Run(2.0f);
  EXPECT_FLOAT_EQ(t.localPosition().x, held);
  EXPECT_NEAR(a->normalizedTime(), 0.3f, 1e-4f);
  a->speed = 1.0f;
  // Play goes on from the held 0.3 s, not from the start: 0.3 plus 0.2 puts x at 5.
  Run(0.2f);
  EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-3f);
  Run(0.7f);  // loops: 1.2 s in is 0.2 s into the second pass
  EXPECT_NEAR(t.localPosition().x, 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, PlayByNameAndUnknownNamesWarn) {
  Write("anim/Enemy.json", R"({"states": [
      {"name": "Walk"},
      {"name": "Attack", "clip": {"curves": [{"property": "Transform.localEulerAngles.x",
                                              "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]}}]})");
  Animator* a = MakeAnimated("anim/Enemy.json");
  Run(0.1f);
  EXPECT_EQ(a->currentStateName(), "Walk");

  // Played every frame, as an enemy in reach does: it keeps going rather than restarting.
  for (int i = 0; i < 5; ++i) {
    a->Play("Attack");
    rt().Tick(0.1f);
  }
  EXPECT_EQ(a->currentStateName(), "Attack");
  // Five ticks of 0.1 s in a one-second clip. If each Play restarted the state, this would be 0.1.
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
  EXPECT_NEAR(a->transform().localEulerAngles().x, 45.0f, 1e-2f);
  a->Play("Attack", 0.0f);  // an explicit time restarts it
  rt().Tick(0.1f);
  EXPECT_NEAR(a->normalizedTime(), 0.1f, 1e-4f);

  // The misspelt name is deliberate. Asking twice must log one warning and leave the current state
  // running.
  a->Play("Atack");
  a->Play("Atack");
  EXPECT_EQ(a->currentStateName(), "Attack");
  EXPECT_EQ(log().Count("Animator on 'Menu' has no state 'Atack' to play"), 1);
  a->SetBool("isOpen", true);
  EXPECT_TRUE(log().Contains(common::LogLevel::Warning, "Animator on 'Menu' has no parameter 'isOpen'"));
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
  // Shoot can be entered from any state, but needs both the trigger and power above 0.5. It
  // returns by exit time alone, where 1 stands for one full pass of the 0.2 s clip.
  Write("anim/Crossbow.json", R"({
    "parameters": [{"name": "Fire", "type": "trigger"}, {"name": "power", "type": "float", "default": 1}],
    "states": [{"name": "Idle"},
               {"name": "Shoot", "clip": {"curves": [{"property": "Transform.localPosition.z",
                                                      "keys": [{"time": 0, "value": -1}, {"time": 0.2, "value": 0}]}]}}],
    "transitions": [{"from": "any", "to": "Shoot", "conditions": [{"parameter": "Fire"},
                                                                   {"parameter": "power", "mode": "greater", "value": 0.5}]},
                    {"from": "Shoot", "to": "Idle", "exitTime": 1}]})");
  Animator* a = MakeAnimated("anim/Crossbow.json");
  Run(0.1f);
  // The default power of 1 would let the trigger fire at once, so it is lowered before the trigger
  // is set.
  a->SetFloat("power", 0.2f);
  a->SetTrigger("Fire");
  Run(0.1f);
  EXPECT_EQ(a->currentStateName(), "Idle");  // the other condition fails; the trigger waits
  // The trigger is not set again: the pending one fires as soon as power allows it.
  a->SetFloat("power", 1.0f);
  Run(0.1f);
  EXPECT_EQ(a->currentStateName(), "Shoot");
  // Two frames in, 0.1 s of the 0.2 s clip has played, so z is halfway from -1 to 0.
  EXPECT_NEAR(a->transform().localPosition().z, -0.5f, 1e-4f);
  // Long enough for the clip to end and for further frames in Idle. Power is still 1, so a trigger
  // that was still set would send the animator back to Shoot.
  Run(0.3f);
  EXPECT_EQ(a->currentStateName(), "Idle");  // consumed: it did not fire again
}

TEST_F(AnimatorTest, CrossFadeBlendsFromThePoseItLeaves) {
  Write("anim/Fade.json", R"({
    "parameters": [{"name": "go", "type": "bool"}],
    "states": [{"name": "A", "clip": {"curves": [{"property": "Transform.localScale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]}},
               {"name": "B", "clip": {"curves": [{"property": "Transform.localScale", "keys": [{"time": 0, "value": [3, 3, 3]}]}]}}],
    "transitions": [{"from": "A", "to": "B", "duration": 0.4, "conditions": [{"parameter": "go"}]}]})");
  Animator* a = MakeAnimated("anim/Fade.json");
  Run(0.1f);
  a->SetBool("go", true);
  Run(0.2f);
  EXPECT_TRUE(a->IsInTransition());
  // At 0.2 s of a 0.4 s fade the weight is one half: 1 + 0.5 * (3 - 1) = 2.
  EXPECT_NEAR(a->transform().localScale().x, 2.0f, 1e-3f);
  // Half a second since the flag was set is past the 0.4 s fade, so only B's value is left.
  Run(0.3f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 3.0f);
}

TEST_F(AnimatorTest, DisabledAnimatorRunsNothingUntilEnabled) {
  Write("anim/Door.json", R"({"states": [{"name": "Open", "clip": {"curves": [{"property": "Transform.localPosition.y",
      "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}}]})");
  Animator* a = MakeAnimated("anim/Door.json");
  // Disabled before the first tick, so the animator has not run a frame yet.
  a->SetEnabled(false);
  Run(0.5f);
  EXPECT_FLOAT_EQ(a->transform().localPosition().y, 0.0f);
  a->SetEnabled(true);
  Run(0.5f);
  // Only the enabled half second counts: 0.5 s of a curve rising 2 units a second gives 1. If time
  // had run on while disabled, y would be 2.
  EXPECT_NEAR(a->transform().localPosition().y, 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, AnimatorComesFromASceneFile) {
  Write("anim/Door.json", R"({"states": [{"name": "Open", "clip": {"curves": [{"property": "Transform.localPosition.y",
      "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 2}]}]}}]})");
  // Replaces the empty First scene the fixture wrote, so it has to come before LoadNow reads it.
  Write("scenes/First.json", R"({"objects": [{"id": "door", "name": "Door",
      "components": [{"type": "Animator", "fields": {"controller": "anim/Door.json", "speed": 2}}]}]})");
  ASSERT_TRUE(rt().scenes().LoadNow("First"));
  Run(0.25f);
  engine::SceneObject* door = rt().Find("Door");
  ASSERT_NE(door, nullptr);
  // Speed 2 turns 0.25 s into 0.5 s of clip time, which is y = 1; at the default speed it would be
  // 0.5. This shows both fields arrive from the scene file.
  EXPECT_NEAR(door->transform().localPosition().y, 1.0f, 1e-3f);
}

TEST_F(AnimatorTest, MaterialColourIsAnimatedOnTheRenderersOwnCopy) {
  Write("anim/Flash.json", R"({"parameters": [{"name": "hit", "type": "bool"}],
    "states": [{"name": "Calm"},
               {"name": "Hit", "clip": {"curves": [{"path": "Body", "property": "MeshRenderer.colour",
                   "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0.5]}]}]}}],
    "transitions": [{"from": "Calm", "to": "Hit", "conditions": [{"parameter": "hit"}]}]})");
  auto shared = std::make_shared<engine::render::Material>();
  shared->SetColour(common::Colour::White());
  // Makes an object named "Body" under the given parent, or at the top level for null, and gives
  // it the common material.
  auto renderer = [&](engine::SceneObject* parent) {
    auto* r = rt().CreateObject("Body", parent)->AddComponent<engine::render::MeshRenderer>();
    r->SetSharedMaterial(shared);
    return r;
  };
  Animator* a = MakeAnimated("anim/Flash.json");
  engine::render::MeshRenderer* body = renderer(&a->object());
  // Same name and material, but outside the animator's object, so the curve's path does not reach
  // it. It shows whether a write leaks through the shared material.
  engine::render::MeshRenderer* other = renderer(nullptr);
  Run(0.2f);
  EXPECT_EQ(body->sharedMaterial(), shared);  // the calm state writes nothing

  a->SetBool("hit", true);
  Run(0.5f);
  // Halfway through the one-second curve green has gone from 1 to 0.5 and alpha from 1 to 0.75.
  const common::Colour c = body->sharedMaterial()->colour();
  EXPECT_NEAR(c.g, 0.5f, 1e-4f);
  EXPECT_NEAR(c.a, 0.75f, 1e-4f);
  EXPECT_TRUE(body->hasOwnMaterial());
  EXPECT_EQ(shared->colour(), common::Colour::White());  // the material it shared is untouched
  EXPECT_EQ(other->sharedMaterial()->colour(), common::Colour::White());

  // A held pose keeps the one copy and stops bumping its version.
  Run(0.6f);
  // The state has now played 1.1 s and the curve ends at 1 s, so the colour has settled before the
  // version is noted. Taken earlier, the version would still be moving.
  const auto copy = body->sharedMaterial();
  const auto version = copy->version();
  Run(0.3f);
  EXPECT_EQ(body->sharedMaterial(), copy);
  EXPECT_EQ(copy->version(), version);
  // Compared without a tolerance: past the end, the last key's value is written as it stands.
  EXPECT_EQ(copy->colour(), (common::Colour{1, 0, 0, 0.5f}));
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 0);
}

// One way of setting parameter "p" against one condition. `start` and `condition` are fragments of
// JSON text pasted into the controller file, not values in their own right.
struct ConditionCase {
  const char* label;
  const char* type;       // of the parameter "p"
  const char* start;      // its default: the condition does not hold before the value is set
  const char* condition;  // the transition's condition on "p"
  float value;            // set before the frame
  // Whether the animator should be in B rather than A after the value is set.
  bool fires;
};

// Rows at the value itself pin down that greater and less are strict: 3 is not greater than 3, and
// 0.5 is not less than 0.5. For bool rows a value of 0 means false and anything else means true.
const ConditionCase kConditions[] = {
    {"int_equals_hit", "int", "0", R"("mode": "equals", "value": 3)", 3, true},
    {"int_equals_miss", "int", "0", R"("mode": "equals", "value": 3)", 2, false},
    {"int_not_equals", "int", "3", R"("mode": "notEquals", "value": 3)", 2, true},
    {"int_not_equals_miss", "int", "3", R"("mode": "notEquals", "value": 3)", 3, false},
    {"int_greater", "int", "0", R"("mode": "greater", "value": 3)", 4, true},
    {"int_greater_at_the_value", "int", "0", R"("mode": "greater", "value": 3)", 3, false},
    {"int_less", "int", "5", R"("mode": "less", "value": 0)", -1, true},
    {"float_greater", "float", "0", R"("mode": "greater", "value": 0.5)", 0.75f, true},
    {"float_less_at_the_value", "float", "1", R"("mode": "less", "value": 0.5)", 0.5f, false},
    {"float_less", "float", "1", R"("mode": "less", "value": 0.5)", 0.25f, true},
    {"bool_false", "bool", "true", R"("mode": "false")", 0, true},
    {"bool_false_miss", "bool", "true", R"("mode": "false")", 1, false},
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.label; }

class ConditionTest : public AnimatorTest, public testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionTest, TransitionFiresExactlyWhenItsConditionHolds) {
  const ConditionCase& c = GetParam();
  // For int_greater the pasted pieces give a default of 0 and the condition {"parameter": "p",
  // "mode": "greater", "value": 3}. The fragments carry no outer braces or trailing commas, as the
  // text around them supplies those.
  Write("anim/Cond.json", std::string(R"({"parameters": [{"name": "p", "type": ")") + c.type + R"(", "default": )" + c.start +
                              R"(}], "states": [{"name": "A"}, {"name": "B"}],
        "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "p", )" + c.condition + "}]}]}");
  Animator* a = MakeAnimated("anim/Cond.json");
  Run(0.1f);
  // Proves that the start value does not satisfy the condition, so a later move to B can only come
  // from the value set below.
  ASSERT_EQ(a->currentStateName(), "A");
  // The setter has to match the declared type. A wrong one only warns and leaves the parameter
  // alone, which would let the rows that expect no transition pass; the warning count at the end
  // catches that.
  if (std::string(c.type) == "int") a->SetInteger("p", static_cast<int>(c.value));
  else if (std::string(c.type) == "float") a->SetFloat("p", c.value);
  else a->SetBool("p", c.value != 0.0f);
  Run(0.1f);
  // No transition leads out of B, so once it is taken the second frame cannot undo it.
  EXPECT_EQ(a->currentStateName(), c.fires ? "B" : "A");
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 0);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConditionTest, testing::ValuesIn(kConditions),
                         [](const testing::TestParamInfo<ConditionCase>& i) { return std::string(i.param.label); });

TEST_F(AnimatorTest, ParameterOfAnotherTypeWarnsOnceAndChangesNothing) {
  Animator* a = MakeAnimated("anim/Menu.json");
  Run(0.1f);
  // Two int calls and one float call on a bool parameter. If the value 1 had been taken as true,
  // the menu would have opened.
  a->SetInteger("isOpen", 1);
  a->SetInteger("isOpen", 1);
  a->SetFloat("isOpen", 1.0f);
  Run(0.2f);
  EXPECT_EQ(a->currentStateName(), "Closed");
  EXPECT_EQ(log().Count("Animator on 'Menu': parameter 'isOpen' is a bool, not an int"), 1);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 1);  // one line per name, whatever the type asked
}

}  // namespace
}  // namespace animtest
