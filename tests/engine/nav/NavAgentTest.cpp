// Agents on a real Recast/Detour mesh: walking round an obstacle, stopping distance, remaining
// distance, held by a zero velocity, and the bad inputs (off the mesh, no walkable geometry).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavService.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

using common::Vector3;
using engine::nav::NavAgent;

// Writes a velocity to its agent in every frame step, as a figure frozen in time does.
class VelocityWriter : public engine::Component {
 public:
  bool active = true;
  Vector3 velocity;
  void OnFrame() override {
    if (active) GetComponent<NavAgent>()->SetVelocity(velocity);
  }
};

class NavTest : public testing::Test {
 protected:
  NavTest() {
    Write("scenes/build.json", R"({"scenes": ["Shop"]})");
    Write("scenes/Shop.json", R"({"objects": []})");
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir_.path()));
    rt_->types().Register<VelocityWriter>("VelocityWriter");
    engine::nav::RegisterNavTypes(rt_->types());
    engine::nav::InstallNav(*rt_);
  }
  ~NavTest() override { rt_.reset(); }
  void Write(const std::string& rel, const std::string& text) { dir_.Write(rel, text); }

  engine::nav::NavService& nav() { return *rt_->Service<engine::nav::NavService>(); }
  common::Log& log() { return rt_->log(); }

  void Box(const std::string& name, Vector3 centre, Vector3 size) {
    engine::SceneObject* o = rt_->CreateObject(name);
    o->transform().SetPosition(centre);
    o->AddComponent<engine::nav::NavMeshSource>()->size = size;
  }
  // A 20 x 20 floor with its top at y = 0, and a wall across the middle from x = -6 to 6.
  void FloorAndWall() {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {0, 1, 0}, {12, 2, 1});
    ASSERT_TRUE(nav().Build());
  }
  NavAgent* Agent(Vector3 at, float stoppingDistance = 0.0f) {
    engine::SceneObject* o = rt_->CreateObject("Visitor");
    o->transform().SetPosition(at);
    NavAgent* a = o->AddComponent<NavAgent>();
    a->stoppingDistance = stoppingDistance;
    return a;
  }
  void Run(float seconds, float step = 0.02f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) rt_->Tick(step);
  }

  test_support::TempFolder dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

TEST_F(NavTest, AgentWalksRoundTheWallAndStopsWithinStoppingDistance) {
  FloorAndWall();
  NavAgent* a = Agent({0, 0, -5}, 0.75f);
  const Vector3 goal{0, 0, 5};
  ASSERT_TRUE(a->SetDestination(goal));
  rt_->Tick(0.02f);

  // The way round the wall is far longer than the 10 units straight through it.
  const float first = a->remainingDistance();
  EXPECT_GT(first, 14.0f);
  EXPECT_LT(first, 20.0f);

  float previous = first;
  float widest = 0.0f;
  int rises = 0;
  for (int frame = 0; frame < 750 && !a->arrived(); ++frame) {
    rt_->Tick(0.02f);
    Vector3 p = a->transform().position();
    widest = std::max(widest, std::fabs(p.x));
    // Never through the wall (its footprint plus the agent's radius).
    ASSERT_FALSE(std::fabs(p.x) < 6.0f && std::fabs(p.z) < 0.5f + 0.45f) << "inside the wall at frame " << frame;
    float r = a->remainingDistance();
    if (r > previous + 1e-3f) ++rises;
    previous = r;
  }
  ASSERT_TRUE(a->arrived());
  EXPECT_GT(widest, 6.0f);
  EXPECT_EQ(rises, 0) << "remaining distance should only fall while walking";
  EXPECT_LE(a->remainingDistance(), 0.75f);
  const float arrivedAt = Vector3::Distance(a->transform().position(), goal);
  EXPECT_LE(arrivedAt, 0.75f + 0.05f);
  EXPECT_GT(arrivedAt, 0.5f);  // it stopped at the stopping distance, not at the goal

  // Arrived agents stand still.
  Vector3 stood = a->transform().position();
  Run(1.0f);
  EXPECT_LT(Vector3::Distance(a->transform().position(), stood), 1e-3f);
  EXPECT_LT(a->velocity().Magnitude(), 1e-3f);
  // Sent on, it is no longer there from that moment, not from the next step.
  ASSERT_TRUE(a->SetDestination({-8, 0, 5}));
  EXPECT_FALSE(a->arrived());
  EXPECT_GT(a->remainingDistance(), 7.0f);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 0);
}

TEST_F(NavTest, ZeroVelocityWrittenEveryFrameHoldsTheAgent) {
  FloorAndWall();
  NavAgent* a = Agent({-8, 0, -5});
  auto* writer = a->object().AddComponent<VelocityWriter>();
  a->SetDestination({8, 0, -5});
  // The writer's first write comes in this frame's frame step; it holds from the next step on.
  rt_->Tick(0.02f);
  const Vector3 start = a->transform().position();
  Run(2.0f);
  EXPECT_LT(Vector3::Distance(a->transform().position(), start), 1e-3f);
  EXPECT_LT(a->velocity().Magnitude(), 1e-4f);

  // Let go: it walks on to its destination, which it kept.
  writer->active = false;
  Run(1.0f);
  EXPECT_GT(a->transform().position().x, start.x + 1.0f);

  // A written velocity moves it with that velocity instead of steering.
  writer->active = true;
  writer->velocity = {0, 0, 1};
  rt_->Tick(0.02f);
  Vector3 from = a->transform().position();
  Run(1.0f);
  Vector3 moved = a->transform().position() - from;
  EXPECT_NEAR(moved.z, 1.0f, 0.05f);
  EXPECT_NEAR(moved.x, 0.0f, 0.05f);
}

TEST_F(NavTest, DestinationOffTheMeshUsesTheNearestPointOrStays) {
  FloorAndWall();
  NavAgent* a = Agent({-8, 0, -5});
  rt_->Tick(0.02f);  // placed onto the mesh's surface
  const Vector3 start = a->transform().position();

  // Nowhere near the mesh: refused with one warning, however often it is asked.
  EXPECT_FALSE(a->SetDestination({100, 0, 100}));
  EXPECT_FALSE(a->SetDestination({100, 0, 100}));
  Run(1.0f);
  EXPECT_EQ(a->transform().position(), start);
  EXPECT_EQ(log().Count("NavAgent on 'Visitor': destination (100.0, 0.0, 100.0) is not near the navigation mesh; it stays where it is"), 1);

  // Just past the floor's edge: it walks to the nearest point of the mesh.
  ASSERT_TRUE(a->SetDestination({-8, 0, -12}));
  Run(5.0f);
  EXPECT_TRUE(a->arrived());
  // The nearest point of the mesh: the floor's edge less about the agent's radius.
  EXPECT_NEAR(a->destination().z, -9.4f, 0.2f);
  EXPECT_LT(Vector3::Distance(a->transform().position(), a->destination()), 0.1f);

  // Inside the wall: the nearest ground beside it.
  ASSERT_TRUE(a->SetDestination({0, 0, 0}));
  Run(6.0f);
  EXPECT_TRUE(a->arrived());
  EXPECT_LT(std::fabs(a->transform().position().z), 1.6f);
  EXPECT_LT(std::fabs(a->transform().position().x), 0.5f);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(NavTest, SceneWithoutWalkableGeometryWarnsOnceAndAgentsStayPut) {
  EXPECT_FALSE(nav().Build());
  NavAgent* a = Agent({1, 2, 3});
  EXPECT_TRUE(a->SetDestination({5, 0, 5}));
  Run(1.0f);
  EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(log().Count("The scene has no walkable geometry for the navigation mesh; agents stay put"), 1);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 1);
}

TEST_F(NavTest, AgentOffTheMeshStaysPutUntilMovedOntoIt) {
  FloorAndWall();
  NavAgent* a = Agent({50, 0, 50});
  a->SetDestination({-8, 0, -5});
  Run(0.5f);
  EXPECT_EQ(a->transform().position(), (Vector3{50, 0, 50}));
  EXPECT_EQ(log().Count("NavAgent on 'Visitor' at (50.0, 0.0, 50.0) is not on the navigation mesh; it stays put"), 1);
  // Placed on the mesh by the game, it joins the crowd and walks to its destination.
  a->transform().SetPosition({-8, 0, 5});
  Run(5.0f);
  EXPECT_TRUE(a->isOnNavMesh());
  EXPECT_TRUE(a->arrived());
  EXPECT_LT(Vector3::Distance(a->transform().position(), {-8, 0, -5}), 0.2f);
}

TEST_F(NavTest, SceneLoadBuildsTheMeshAndAgentsFromTheFileWalk) {
  Write("scenes/Shop.json", R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "NavMeshSource", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Guest", "position": [-5, 0, -5],
     "components": [{"type": "NavAgent", "fields": {"speed": 5, "stoppingDistance": 1}}]}]})");
  ASSERT_TRUE(rt_->scenes().LoadNow("Shop"));
  EXPECT_TRUE(nav().hasMesh());
  EXPECT_GT(nav().polygonCount(), 0);
  auto* guest = rt_->Find("Guest")->GetComponent<NavAgent>();
  ASSERT_TRUE(guest->SetDestination({5, 0, 5}));
  Run(4.0f);
  EXPECT_TRUE(guest->arrived());
  EXPECT_LE(Vector3::Distance(guest->transform().position(), {5, 0, 5}), 1.05f);
  // Faces the way it walked.
  EXPECT_GT(Vector3::Dot(guest->transform().forward(), Vector3{1, 0, 1}.Normalized()), 0.9f);
}

TEST_F(NavTest, StaticCollidersAreGroundAndWallsAndBodiesAreNot) {
  engine::physics::RegisterPhysicsTypes(rt_->types());
  engine::physics::InstallPhysics(*rt_);
  auto collider = [&](const std::string& name, Vector3 at, Vector3 size) {
    engine::SceneObject* o = rt_->CreateObject(name);
    o->transform().SetPosition(at);
    o->AddComponent<engine::physics::BoxCollider>()->size = size;
    return o;
  };
  collider("Floor", {0, -0.5f, 0}, {20, 1, 20});
  collider("Wall", {0, 1, 0}, {12, 2, 1});
  // A pillar of round shapes in the way on the left, and a loose crate (a body) on the right.
  engine::SceneObject* pillar = rt_->CreateObject("Pillar");
  pillar->transform().SetPosition({-3, 1, -3});
  pillar->AddComponent<engine::physics::CapsuleCollider>()->radius = 1.0f;
  engine::SceneObject* crate = collider("Crate", {3, 0.5f, -3}, {2, 1, 2});
  crate->AddComponent<engine::physics::RigidBody>();
  ASSERT_TRUE(nav().Build());

  // Through the wall: no. Round it: yes.
  auto through = nav().PathLength({0, 0, -5}, {0, 0, 5});
  ASSERT_TRUE(through.has_value());
  EXPECT_GT(*through, 14.0f);
  // The capsule blocks its ground; the crate's ground stays walkable (bodies move).
  auto nearPillar = nav().SamplePosition({-3, 0, -3});
  ASSERT_TRUE(nearPillar.has_value());
  EXPECT_GT(Vector3::Distance(*nearPillar, {-3, 0, -3}), 1.0f);
  auto underCrate = nav().SamplePosition({3, 0, -3});
  ASSERT_TRUE(underCrate.has_value());
  EXPECT_LT(Vector3::Distance(*underCrate, {3, 0, -3}), 0.2f);
}


// An enemy sets its destination to the player's position every frame and compares the remaining
// distance with its stopping distance in the same frame hook.
TEST_F(NavTest, DestinationFollowedEveryFrameKeepsCountingThePathRoundTheWall) {
  FloorAndWall();
  // Just off the wall on either side: 2.2 units apart straight through it, far more round it.
  NavAgent* a = Agent({0, 0, -1.1f}, 3.0f);
  a->SetDestination({0, 0, 1.1f});
  Run(0.1f);
  for (int frame = 0; frame < 30; ++frame) {
    // The followed figure walks along the wall, a few centimetres a frame.
    const Vector3 target{0.05f * static_cast<float>(frame), 1.0f, 1.1f};
    ASSERT_TRUE(a->SetDestination(target));
    const float r = a->remainingDistance();
    ASSERT_GT(r, 3.0f) << "counted through the wall at frame " << frame;
    ASSERT_LT(r, 20.0f);
    rt_->Tick(0.02f);
  }
  // A figure at rest still jitters: the path is kept and the distance is the path's.
  const Vector3 still = a->destination();
  rt_->Tick(0.02f);
  const float before = a->remainingDistance();
  ASSERT_TRUE(a->SetDestination(still + Vector3{0.0002f, 0.0f, -0.0002f}));
  EXPECT_FALSE(a->pathPending());
  EXPECT_FLOAT_EQ(a->remainingDistance(), before);
}

struct Gait {
  float speed, acceleration;
};

class NavGaitTest : public NavTest, public testing::WithParamInterface<Gait> {};

TEST_P(NavGaitTest, AgentSpeedsUpByItsAccelerationToItsSpeedAndNoFaster) {
  const Gait g = GetParam();
  FloorAndWall();
  NavAgent* a = Agent({-8, 0, -5});
  a->speed = g.speed;
  a->acceleration = g.acceleration;
  a->SetDestination({8, 0, -5});
  rt_->Tick(0.02f);  // the path is found in this step
  float fastest = 0.0f;
  for (int step = 1; step <= 100; ++step) {
    const Vector3 before = a->transform().position();
    rt_->Tick(0.02f);
    const float v = a->velocity().Magnitude();
    const float moved = Vector3::Distance(a->transform().position(), before) / 0.02f;
    fastest = std::max(fastest, v);
    ASSERT_LE(v, g.speed + 1e-3f) << "step " << step;
    // Speeding up, never by more than the acceleration allows.
    ASSERT_LE(v, g.acceleration * 0.02f * static_cast<float>(step + 1) + 1e-3f) << "step " << step;
    ASSERT_NEAR(moved, v, 0.05f * g.speed) << "the object moves with the agent's velocity, step " << step;
    if (a->arrived()) break;
  }
  EXPECT_NEAR(fastest, g.speed, 0.02f * g.speed);
}

INSTANTIATE_TEST_SUITE_P(Gaits, NavGaitTest, testing::Values(Gait{2.0f, 4.0f}, Gait{3.5f, 8.0f}, Gait{6.0f, 30.0f}));

struct MeshGround {
  const char* label;
  Vector3 euler;  // of the 10 x 10 plane
  Vector3 scale;
  bool walkable;
};

class NavMeshGroundTest : public NavTest, public testing::WithParamInterface<MeshGround> {};

TEST_P(NavMeshGroundTest, MarkedMeshIsGroundWhereItsFrontFacesUp) {
  const MeshGround& c = GetParam();
  engine::SceneObject* o = rt_->CreateObject("Ramp");
  o->transform().SetLocalEulerAngles(c.euler);
  o->transform().SetLocalScale(c.scale);
  o->AddComponent<engine::render::MeshFilter>()->mesh = engine::render::Mesh::CreatePrimitive(engine::render::PrimitiveType::Plane);
  o->AddComponent<engine::nav::NavMeshSource>()->useMesh = true;
  EXPECT_EQ(nav().Build(), c.walkable);
  if (!c.walkable) return;
  // Corner to corner over the plane, wherever its tilt put the ends.
  const Vector3 from = o->transform().TransformPoint({-3.5f, 0, -3.5f}), to = o->transform().TransformPoint({3.5f, 0, 3.5f});
  auto length = nav().PathLength(from, to);
  ASSERT_TRUE(length.has_value());
  EXPECT_NEAR(*length, Vector3::Distance(from, to), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, NavMeshGroundTest,
    testing::Values(MeshGround{"flat", {0, 0, 0}, {1, 1, 1}, true}, MeshGround{"upside_down", {180, 0, 0}, {1, 1, 1}, false},
                    MeshGround{"mirrored_upside_down", {0, 0, 0}, {1, -1, 1}, false},
                    MeshGround{"mirrored_sideways", {0, 0, 0}, {-1, 1, 1}, true},
                    MeshGround{"ramp_of_30_degrees", {30, 0, 0}, {1, 1, 1}, true},
                    MeshGround{"slope_too_steep", {60, 0, 0}, {1, 1, 1}, false}),
    [](const testing::TestParamInfo<MeshGround>& i) { return std::string(i.param.label); });

TEST_F(NavTest, SourceThatUsesAMeshItDoesNotHaveWarnsAndIsLeftOut) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  rt_->CreateObject("Bare")->AddComponent<engine::nav::NavMeshSource>()->useMesh = true;
  EXPECT_TRUE(nav().Build());
  EXPECT_EQ(log().Count("NavMeshSource on 'Bare' uses its mesh, but the object has none; it is left out"), 1);
}

TEST_F(NavTest, DestinationOnGroundItCannotReachTakesItToTheNearestPointItCan) {
  // Two floors with a gap between them that no agent can cross.
  Box("Near floor", {-6, -0.5f, 0}, {8, 1, 8});
  Box("Far floor", {6, -0.5f, 0}, {8, 1, 8});
  ASSERT_TRUE(nav().Build());
  NavAgent* a = Agent({-8, 0, 2});
  ASSERT_TRUE(a->SetDestination({6, 0, -2}));
  Run(6.0f);
  EXPECT_TRUE(a->arrived());
  const Vector3 p = a->transform().position();
  // At the near floor's edge facing the goal: x short of -2 by about the agent's radius.
  EXPECT_NEAR(p.x, -2.5f, 0.3f);
  EXPECT_NEAR(p.z, -2.0f, 0.5f);
  EXPECT_LT(a->remainingDistance(), 0.1f);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Error), 0);
}

class NavCornerTest : public NavTest, public testing::WithParamInterface<Vector3> {};

// Where one walker is when the other leaves the aisle: spots where the two used to steer round
// each other at the shelf's corner for many seconds.
TEST_P(NavCornerTest, TwoAgentsMeetingAtACornerGetPastEachOther) {
  // A hall with a wall across it (a gap on the right) and shelves whose corner the two meet at,
  // one on its way out of the aisle between them, the other into it.
  Box("Floor", {0, -0.5f, 0}, {30, 1, 30});
  Box("Wall", {-8, 1, 0}, {12, 2, 0.6f});
  Box("Shelf 1", {-9, 0.75f, -7}, {1, 1.5f, 5});
  Box("Shelf 2", {-4, 0.75f, -7}, {1, 1.5f, 5});
  ASSERT_TRUE(nav().Build());
  auto walker = [&](Vector3 at, float speed) {
    NavAgent* a = Agent(at, 0.3f);
    a->speed = speed;
    a->acceleration = 6.0f;
    a->radius = 0.4f;
    return a;
  };
  NavAgent* in = walker(GetParam(), 3.0f);
  NavAgent* out = walker({-6.1f, 0, -6.4f}, 2.0f);
  ASSERT_TRUE(in->SetDestination({-11, 0, -11}));
  ASSERT_TRUE(out->SetDestination({-6.5f, 0, 10}));
  // Each has about 12 s of walking to do.
  for (int frame = 0; frame < 60 * 15 && !(in->arrived() && out->arrived()); ++frame) rt_->Tick(1.0f / 60.0f);
  EXPECT_TRUE(in->arrived()) << "stuck at " << in->transform().position().x << ", " << in->transform().position().z;
  EXPECT_TRUE(out->arrived()) << "stuck at " << out->transform().position().x << ", " << out->transform().position().z;
}

INSTANTIATE_TEST_SUITE_P(Meetings, NavCornerTest,
                         testing::Values(Vector3{-4.1f, 0, -1.4f}, Vector3{-3.6f, 0, -1.9f}, Vector3{-3.1f, 0, -3.4f},
                                         Vector3{-2.6f, 0, -3.4f}, Vector3{-2.6f, 0, -2.4f}));

TEST_F(NavTest, SceneFileWithAgentsButNoGroundWarnsOnceAtLoadAndTheyStayPut) {
  Write("scenes/Shop.json", R"({"objects": [
    {"name": "Guest", "position": [1, 2, 3], "components": [{"type": "NavAgent"}]}]})");
  ASSERT_TRUE(rt_->scenes().LoadNow("Shop"));
  auto* guest = rt_->Find("Guest")->GetComponent<NavAgent>();
  EXPECT_TRUE(guest->SetDestination({5, 0, 5}));
  Run(1.0f);
  EXPECT_EQ(guest->transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(log().Count("The scene has no walkable geometry for the navigation mesh (no static geometry); agents stay put"), 1);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 1);
  // Loaded again: said again, once, for the new scene.
  ASSERT_TRUE(rt_->scenes().LoadNow("Shop"));
  Run(0.5f);
  EXPECT_EQ(log().CountLevel(common::LogLevel::Warning), 2);
}

}  // namespace

// Loading a scene where nothing walks builds no mesh; the first agent, or the first question
// about the mesh, builds it then. A scene with a mesh source still gets its mesh at load.
TEST_F(NavTest, AMeshIsBuiltAtLoadOnlyWhereAgentsOrSourcesAreAndOtherwiseWhenFirstNeeded) {
  Write("scenes/Shop.json", R"({"objects": [{"name": "Lamp"}]})");
  ASSERT_TRUE(rt_->scenes().LoadNow("Shop"));
  Run(0.1f);
  EXPECT_EQ(nav().buildCount(), 0);
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  Run(0.1f);
  EXPECT_EQ(nav().buildCount(), 0) << "no agent yet";
  EXPECT_TRUE(nav().SamplePosition({0, 0, 0}).has_value()) << "asking builds the mesh";
  EXPECT_EQ(nav().buildCount(), 1);
  NavAgent* a = Agent({-2, 0, -2}, 0.5f);
  ASSERT_TRUE(a->SetDestination({2, 0, 2}));
  Run(4.0f);
  EXPECT_TRUE(a->arrived());
  EXPECT_EQ(nav().buildCount(), 1);

  Write("scenes/Shop.json", R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "NavMeshSource", "fields": {"size": [20, 1, 20]}}]}]})");
  ASSERT_TRUE(rt_->scenes().LoadNow("Shop"));
  EXPECT_EQ(nav().buildCount(), 2) << "a source builds at load";
}
