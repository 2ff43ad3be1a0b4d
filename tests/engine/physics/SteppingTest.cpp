// Where automatic stepping is decided: the project's config/physics.json, a scene's
// PhysicsStepping, and every scene load going back to the project's value (and gravity).
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "PhysicsFixture.h"
#include "common/TestRuntime.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Stepping.h"

namespace physics_test {
namespace {

// A content folder of two scenes: one stepped by hand, one that leaves stepping alone.
class SteppingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "config");
    const char* ball = R"({"name": "Ball", "position": [0, 10, 0],
                          "components": [{"type": "SphereCollider"}, {"type": "RigidBody"}]})";
    std::ofstream(dir / "scenes" / "Manual.json")
        << R"({"objects": [{"name": "Settings", "components": [{"type": "PhysicsStepping", "fields": {"autoSimulation": false}}]}, )"
        << ball << "]}";
    std::ofstream(dir / "scenes" / "Plain.json") << R"({"objects": [)" << ball << "]}";
  }
  void TearDown() override {
    rt.reset();
  }
  void Start(const char* physicsJson = nullptr) {
    if (physicsJson) std::ofstream(dir / "config" / "physics.json") << physicsJson;
    rt = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir.string()));
    RegisterPhysicsTypes(rt->types());
    world = &InstallPhysics(*rt);
  }
  float BallHeightAfter(int frames) {
    float y0 = rt->Find("Ball")->transform().position().y;
    for (int i = 0; i < frames; ++i) rt->Tick(0.02f);
    return y0 - rt->Find("Ball")->transform().position().y;
  }

  test_support::TempFolder tmp;
  const std::filesystem::path dir{tmp.path()};
  std::unique_ptr<engine::Runtime> rt;
  PhysicsWorld* world = nullptr;
};

TEST_F(SteppingTest, ASceneLoadRestoresTheProjectsSteppingAndGravity) {
  Start();
  ASSERT_TRUE(world->projectAutoSimulation());
  ASSERT_TRUE(rt->scenes().LoadNow("Manual"));
  EXPECT_FALSE(world->autoSimulation());
  EXPECT_EQ(BallHeightAfter(5), 0.0f) << "nothing steps by itself in the hand-stepped scene";
  world->SetGravity({0, 1, 0});

  ASSERT_TRUE(rt->scenes().LoadNow("Plain"));
  EXPECT_TRUE(world->autoSimulation());
  EXPECT_EQ(world->gravity(), (Vector3{0, -9.81f, 0}));
  EXPECT_GT(BallHeightAfter(5), 0.0f);

  // Reloading the hand-stepped scene turns it off again: the reset comes before its creation.
  ASSERT_TRUE(rt->scenes().LoadNow("Manual"));
  EXPECT_FALSE(world->autoSimulation());
}

TEST_F(SteppingTest, TheProjectValueComesFromConfigAndABadFileKeepsAutomaticStepping) {
  struct Case {
    const char* json;
    bool automatic;
    const char* error;  // fragment of the one error line, or empty
  };
  const Case cases[] = {
      {R"({"autoSimulation": false})", false, ""},
      {R"({"autoSimulation": "no"})", true, "config/physics.json: /autoSimulation: expected true or false"},
      {R"([1, 2])", true, "config/physics.json: /: expected a JSON object"},
      {R"({})", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Start(c.json);
    EXPECT_EQ(world->projectAutoSimulation(), c.automatic);
    EXPECT_EQ(world->autoSimulation(), c.automatic);
    int errors = 0;
    for (const auto& e : rt->log().Entries())
      if (e.level == common::LogLevel::Error) {
        ++errors;
        EXPECT_NE(e.text.find(c.error), std::string::npos) << e.text;
      }
    EXPECT_EQ(errors, *c.error ? 1 : 0);
    // A plain scene under a project that steps by hand stays by hand.
    ASSERT_TRUE(rt->scenes().LoadNow("Plain"));
    EXPECT_EQ(world->autoSimulation(), c.automatic);
  }
}

TEST_F(SteppingTest, AHandStepDeliversTheSameEventsAsAnAutomaticOne) {
  // The same drop, stepped automatically and by hand: the same contact at the same step, the
  // same trigger entry, the same fall asleep.
  auto run = [&](bool automatic) {
    Start();
    world->SetAutoSimulation(automatic);
    SceneObject* ground = rt->CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    SceneObject* zone = rt->CreateObject("Zone");
    zone->transform().SetPosition({0, 0.5f, 0});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    auto* zoneEars = zone->AddComponent<Recorder>();
    SceneObject* box = rt->CreateObject("Box");
    box->transform().SetPosition({0, 2, 0});
    box->AddComponent<BoxCollider>();
    auto* body = box->AddComponent<RigidBody>();
    auto* ears = box->AddComponent<Recorder>();
    std::vector<int> seen{-1, -1, -1};  // step of the first contact, of the entry, of falling asleep
    for (int step = 0; step < 200; ++step) {
      rt->Tick(0.02f);
      if (!automatic) world->SimulateFixedStep();
      if (seen[0] < 0 && !ears->contacts.empty()) seen[0] = step;
      if (seen[1] < 0 && !zoneEars->entered.empty()) seen[1] = step;
      if (seen[2] < 0 && body->IsSleeping()) seen[2] = step;
    }
    rt.reset();
    return seen;
  };
  std::vector<int> automatic = run(true);
  for (int step : automatic) ASSERT_GE(step, 0) << "the drop touches, enters and sleeps";
  EXPECT_EQ(run(false), automatic);
}

}  // namespace
}  // namespace physics_test
