/*
 * Checks loading scenes and templates from JSON files: what gets built, how references resolve,
 * when a requested load happens and how a broken file is refused. The fixture writes its files,
 * registers the Loader type that they name and loads First with LoadNow, which builds at once.
 * LoadScene instead only asks for a load, and the change of scene comes at the end of the frame.
 * The tests then compare the running scene or the logged error lines with exact values.
 */
#include "CoreFixture.h"

using namespace coretest;

namespace {

// Asks for a scene load from its frame step, by name or by build index.
class Loader : public engine::Component {
 public:
  std::string sceneName;
  int buildIndex = -1;
  static void Describe(engine::TypeBuilder<Loader>& t) {
    t.Field("sceneName", &Loader::sceneName).Field("buildIndex", &Loader::buildIndex);
  }
  // The name wins when both are set; with neither set, as in the file below, nothing is loaded.
  void OnFrame() override {
    Trace().push_back("loader.frame");
    if (!sceneName.empty()) runtime().scenes().LoadScene(sceneName);
    else if (buildIndex >= 0) runtime().scenes().LoadScene(buildIndex);
  }
};

// References go by id and lookups by name. The ball's target names the wall before the wall is
// defined, so a reference may point forward in the file.
const char* kFirst = R"({"objects": [
  {"id": "ball", "name": "Ball", "tag": "Destructible", "layer": 8, "position": [0, 2, 0],
   "components": [{"type": "Recorder", "fields": {"label": "ball", "target": "wall", "counter": 3}}]},
  {"id": "wall", "name": "Wall", "rotation": [0, 90, 0],
   "children": [{"name": "Brick", "position": [0, 0, 1]}]},
  {"id": "loader", "name": "Loader", "components": [{"type": "Loader"}]}
]})";

}  // namespace

class SceneFileTest : public CoreTest {
 protected:
  void SetUp() override {
    Write("scenes/First.json", kFirst);
    Write("scenes/Second.json", R"({"objects": [{"name": "Second", "components": [{"type": "Recorder", "fields": {"label": "second"}}]}]})");
    Write("config/layers.json", R"({"layers": {"8": "Fragment"}})");
    rt().layers().Load(dir_.string() + "/config/layers.json", rt().log());
    // Has to come before LoadNow, since First names this type and an unknown type refuses the
    // whole file.
    rt().types().Register<Loader>("Loader");
    ASSERT_TRUE(rt().scenes().LoadNow("First")) << rt().log().Entries().back().text;
  }
};

TEST_F(SceneFileTest, ObjectsFieldsAndReferencesComeFromTheFile) {
  auto* ball = rt().Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->tag(), "Destructible");
  EXPECT_EQ(ball->layer(), 8);
  auto* rec = ball->GetComponent<Recorder>();
  EXPECT_EQ(rec->counter, 3);
  EXPECT_EQ(rec->target.get(), rt().Find("Wall"));
  // The wall's quarter turn about y takes the brick's local (0, 0, 1) to world (1, 0, 0).
  EXPECT_NEAR(rt().Find("Wall/Brick")->transform().position().x, 1.0f, 1e-5f);
  EXPECT_EQ(rt().scenes().activeSceneName(), "First");
  EXPECT_EQ(rt().scenes().activeSceneBuildIndex(), 0);
}

TEST_F(SceneFileTest, LoadByNameAndByIndexHappensAtTheEndOfTheFrame) {
  for (bool byIndex : {false, true}) {
    SCOPED_TRACE(byIndex ? "by index" : "by name");
    ASSERT_TRUE(rt().scenes().LoadNow("First"));
    auto* loader = rt().Find("Loader")->GetComponent<Loader>();
    if (byIndex) loader->buildIndex = 1;
    else loader->sceneName = "Second";
    auto* kept = rt().CreateObject("Kept");
    kept->SetKeepOnLoad(true);
    Trace().clear();
    rt().Tick(0.01f);
    auto& t = Trace();
    // Gives the position of an entry, or the size of the trace when it is absent. An absent
    // right-hand entry would therefore still pass; for second.create, the lookup of Second below
    // settles that the scene was built.
    auto at = [&](const std::string& s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    // The old scene runs its whole frame, is torn down with its hooks, then the new one is created.
    EXPECT_LT(at("loader.frame"), at("ball.late"));
    EXPECT_LT(at("ball.gui"), at("ball.disable"));
    EXPECT_LT(at("ball.destroy"), at("second.create"));
    EXPECT_EQ(rt().Find("Ball"), nullptr);
    EXPECT_NE(rt().Find("Second"), nullptr);
    EXPECT_EQ(rt().Find("Kept"), kept);
    EXPECT_EQ(rt().scenes().activeSceneName(), "Second");
    // Kept survives loads, so it must be freed here or the next pass would find this one beside
    // its own.
    rt().Destroy(kept);
    rt().Tick(0.01f);
  }
}

TEST_F(SceneFileTest, TemplatesAreClonedWithTheirReferencesPointingIntoTheCopy) {
  Write("templates/Cannon.json", R"({"name": "Cannon", "components": [{"type": "Recorder", "fields": {"label": "cannon", "target": "muzzle"}}],
     "children": [{"id": "muzzle", "name": "Muzzle", "position": [0, 0, 2]}]})");
  // Both cannons are built from one template, yet each target must lead to the muzzle of its own
  // copy. The spawner's target is no scene object but a prototype of the template, to be cloned
  // with Instantiate.
  Write("scenes/Battery.json", R"({"objects": [
     {"id": "a", "template": "Cannon", "name": "Left", "position": [-3, 0, 0]},
     {"id": "b", "template": "Cannon", "name": "Right", "position": [3, 0, 0]},
     {"name": "Spawner", "components": [{"type": "Recorder", "fields": {"label": "spawner", "target": {"template": "Cannon"}}}]}]})");
  ASSERT_TRUE(rt().scenes().LoadNow("Battery")) << rt().log().Entries().back().text;
  auto* left = rt().Find("Left");
  auto* right = rt().Find("Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetComponent<Recorder>()->target.get(), rt().Find("Left/Muzzle"));
  EXPECT_EQ(right->GetComponent<Recorder>()->target.get(), rt().Find("Right/Muzzle"));
  auto* proto = rt().Find("Spawner")->GetComponent<Recorder>()->target.get();
  ASSERT_NE(proto, nullptr);
  EXPECT_TRUE(proto->isPrototype());
  auto* spawned = rt().Instantiate(*proto, {0, 0, 9}, common::Quaternion::Identity());
  EXPECT_EQ(spawned->GetComponent<Recorder>()->target.get(), &spawned->transform().GetChild(0)->object());
  EXPECT_EQ(rt().Find("Cannon"), spawned);  // the prototype itself is never found
}

struct BadFile {
  const char* what;
  const char* text;
  // Null where only the start of the message is compared, as for the parser's own words about a
  // syntax error.
  const char* expectedError;
};

TEST_F(SceneFileTest, ABrokenFileIsRefusedWholeWithOneLineNamingFilePlaceAndReason) {
  Write("templates/Broken.json", R"({"components": [{"type": "Nope"}]})");
  // The place in each message is the path through the JSON, counted from 0:
  // /objects/1/components/0/type is the type of the first component of the second object. The two
  // number cases fail at different stages: 4e999 does not fit a double and is reported for the
  // whole document at "/", while 1e300 fits a double but not a float and is reported at its field.
  const BadFile cases[] = {
      {"syntax", R"({"objects": [ {"name": "A",, } ]})", nullptr},
      {"number past a double", R"({"objects": [{"position": [0, 4e999, 0]}]})",
       "scenes/Bad.json: /: a number is out of range: '4e999'"},
      {"unknown type", R"({"objects": [{"name": "A"}, {"components": [{"type": "Rekorder"}]}]})",
       "scenes/Bad.json: /objects/1/components/0/type: unknown component type \"Rekorder\""},
      {"unknown field", R"({"objects": [{"components": [{"type": "Recorder", "fields": {"lable": "x"}}]}]})",
       "scenes/Bad.json: /objects/0/components/0/fields/lable: unknown field \"lable\" of Recorder"},
      {"wrong type", R"({"objects": [{"components": [{"type": "Recorder", "fields": {"counter": "three"}}]}]})",
       "scenes/Bad.json: /objects/0/components/0/fields/counter: expected an integer, got a string"},
      {"huge number", R"({"objects": [{"position": [0, 1e300, 0]}]})",
       "scenes/Bad.json: /objects/0/position: number 1e+300 is out of range"},
      {"missing reference", R"({"objects": [{"components": [{"type": "Recorder", "fields": {"target": "ghost"}}]}]})",
       "scenes/Bad.json: /objects/0/components/0/fields/target: no object with id \"ghost\" in this file"},
      {"missing template", R"({"objects": [{"template": "Nowhere"}]})",
       "scenes/Bad.json: /objects/0/template: no template \"Nowhere\" (templates/Nowhere.json is missing)"},
      {"broken template", R"({"objects": [{"template": "Broken"}]})",
       "scenes/Bad.json: /objects/0/template: template \"Broken\" is broken: templates/Broken.json: /components/0/type: unknown component type \"Nope\""},
      {"unknown key", R"({"objects": [{"nmae": "A"}]})", "scenes/Bad.json: /objects/0/nmae: unknown key \"nmae\""},
      {"not an object", R"([1, 2])", "scenes/Bad.json: /: a scene file must be a JSON object"},
  };
  std::size_t objectsBefore = rt().objectCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt().log().Clear();
    Write("scenes/Bad.json", c.text);
    EXPECT_FALSE(rt().scenes().LoadNow("Bad"));
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    if (c.expectedError) EXPECT_EQ(errors[0], c.expectedError);
    else EXPECT_TRUE(errors[0].starts_with("scenes/Bad.json: /: syntax error: ")) << errors[0];
    // The running scene is untouched and nothing half-built remains.
    EXPECT_EQ(rt().scenes().activeSceneName(), "First");
    EXPECT_EQ(rt().objectCount(), objectsBefore);
    EXPECT_NE(rt().Find("Ball"), nullptr);
  }
  rt().Tick(0.01f);
}

TEST_F(SceneFileTest, UnknownScenesAndIndicesAreLoggedAndIgnored) {
  // With two scenes in the list, 0 and 1 are the valid indices. Two failed requests in one frame
  // give one line each, in call order.
  rt().scenes().LoadScene(7);
  rt().scenes().LoadScene("Missing");
  rt().Tick(0.01f);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"No scene with build index 7 (the build list has 2)",
                                                "scenes/Missing.json: /: no such scene"}));
  EXPECT_EQ(rt().scenes().activeSceneName(), "First");
}
