// Bad state-machine and clip files: one error line naming the file and the place, and an
// animator that stays idle without crashing or moving anything.
#include <gtest/gtest.h>

#include "AnimFixture.h"

namespace animtest {
namespace {

// One row of the table below. The file text is written as it stands, and the expected line is
// matched against the log.
struct BadFile {
  const char* label;
  const char* controller;  // written to anim/Bad.json (null: no file at all)
  const char* expected;    // the one error line
};

// An expected line gives the file, the place inside it and then the message, with "/" for the file
// as a whole and indexes counted from zero. A fault inside a separate clip file chains both
// places: the state that names the clip, then the spot in the clip. In the first row the text is
// 28 characters long, so the parser reports the end of input at column 29; that wording comes from
// the parser and changes with it.
const BadFile kBadFiles[] = {
    {"unparsable", R"({"states": [{"name": "Open"})",
     "anim/Bad.json: /: parse error at line 1, column 29: syntax error while parsing array - unexpected end of input; "
     "expected ']'"},
    {"missing_file", nullptr, "anim/Bad.json: /: cannot read the file"},
    {"transition_to_missing_state",
     R"({"parameters": [{"name": "isOpen", "type": "bool"}], "states": [{"name": "Closed"}, {"name": "Open"}],
         "transitions": [{"from": "Closed", "to": "Opn", "conditions": [{"parameter": "isOpen"}]}]})",
     "anim/Bad.json: /transitions/0/to: no state named 'Opn'"},
    {"missing_default_state", R"({"states": [{"name": "Closed"}], "defaultState": "Idle"})",
     "anim/Bad.json: /defaultState: no state named 'Idle'"},
    {"missing_property",
     R"({"states": [{"name": "Open", "clip": {"curves": [{"path": "Panel", "property": "Fader.alhpa",
         "keys": [{"time": 0, "value": 1}]}]}}]})",
     "anim/Bad.json: /states/0/clip/curves/0/property: no animatable property named 'Fader.alhpa'"},
    {"missing_clip_file", R"({"states": [{"name": "Open", "clip": "anim/Nope.clip.json"}]})",
     "anim/Bad.json: /states/0/clip: anim/Nope.clip.json: /: cannot read the file"},
    {"bad_clip_file", R"({"states": [{"name": "Open", "clip": "anim/Broken.clip.json"}]})",
     "anim/Bad.json: /states/0/clip: anim/Broken.clip.json: /curves/0/keys/1/value: expected 3 numbers for "
     "Transform.localPosition"},
    {"condition_on_missing_parameter",
     R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "isOpen"}]}]})",
     "anim/Bad.json: /transitions/0/conditions/0/parameter: no parameter named 'isOpen'"},
    {"mode_that_does_not_fit",
     R"({"parameters": [{"name": "hp", "type": "float"}], "states": [{"name": "A"}, {"name": "B"}],
         "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "hp", "mode": "true"}]}]})",
     "anim/Bad.json: /transitions/0/conditions/0/mode: mode 'true' does not apply to float parameter 'hp'"},
    {"transition_that_would_always_fire", R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
     "anim/Bad.json: /transitions/0: a transition needs conditions or an exit time"},
    {"keys_out_of_order",
     R"({"states": [{"name": "A", "clip": {"curves": [{"property": "Transform.localPosition.x",
         "keys": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}]}}]})",
     "anim/Bad.json: /states/0/clip/curves/0/keys/1/time: keys must be in time order"},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.label; }

// AnimTest supplies the runtime and the temporary folder, and the gtest interface supplies one
// BadFile for each run.
class BadContentTest : public AnimTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadContentTest, OneErrorNamingFileAndPlaceAndTheAnimatorStaysIdle) {
  const BadFile& c = GetParam();
  // A null text leaves the file unwritten, which is what the missing_file row needs.
  if (c.controller) Write("anim/Bad.json", c.controller);
  // Written in all cases, though only bad_clip_file refers to it. Its second key has two numbers
  // where a position takes three.
  Write("anim/Broken.clip.json", R"({"curves": [{"property": "Transform.localPosition",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0]}]}]})");
  // Two animators on the same file: the file is still reported once.
  engine::anim::Animator* a = MakeAnimated("anim/Bad.json");
  engine::anim::Animator* b = MakeAnimated("anim/Bad.json");
  // A position away from the origin makes a stray write visible, as the final check compares all
  // three coordinates.
  a->transform().SetLocalPosition({5, 0, 0});
  Run(0.3f);
  // Calls on an animator whose file failed to load must do nothing and stay silent. On a working
  // animator unknown names do warn, so the check for zero warnings below covers these two lines as
  // well.
  a->Play("Open");
  a->SetBool("isOpen", true);
  Run(0.3f);

  EXPECT_TRUE(a->isIdle());
  EXPECT_TRUE(b->isIdle());
  EXPECT_EQ(a->currentStateName(), "");
  EXPECT_EQ(a->transform().localPosition(), (common::Vector3{5, 0, 0}));
  // This has to be an ASSERT: it stops the test when no error was logged, so the message on the
  // next check does not call front() on an empty list.
  ASSERT_EQ(log().CountLevel(common::LogLevel::Error), 1);
  EXPECT_EQ(log().Count(c.expected), 1) << "log has: " << log().Entries().front().text;
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 0);
}

// The label becomes part of the test name, so labels must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, BadContentTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.label); });

// The first curve names a child that does not exist, the second one that does. A missing child
// costs only its own curve and is a warning, unlike the file faults above, which leave the
// animator idle.
TEST_F(AnimTest, CurveForAMissingChildIsSkippedWithOneWarningAndTheRestPlays) {
  Write("anim/Partial.json", R"({"states": [{"name": "Open", "clip": {"curves": [
      {"path": "Lid", "property": "Transform.localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
      {"path": "Panel", "property": "Fader.alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]}}]})");
  engine::SceneObject* panel = nullptr;
  MakeAnimated("anim/Partial.json", &panel);
  Run(0.5f);
  // Halfway through the one-second curve alpha is 0.5, so the second curve was bound and played.
  EXPECT_NEAR(panel->GetComponent<Fader>()->alpha, 0.5f, 1e-4f);
  EXPECT_EQ(log().Count("anim/Partial.json: /states/0/clip/curves/0: 'Menu' has no child 'Lid' (path 'Lid')"), 1);
  // Ten frames have run by now, so the warning is not repeated each frame.
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 1);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

}  // namespace
}  // namespace animtest
