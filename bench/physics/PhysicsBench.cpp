// A wall of 1,010 separate brick bodies (20 rows in running bond: 50 bricks in the even rows, 49
// and a half brick at either end in the odd ones) on a ground box, in two worlds built side by
// side: our runtime with the physics layer and an empty component on every brick, and a bare
// Bullet world holding the same bodies with the same settings (solver iterations, split
// impulse, error reduction, sleep thresholds and delay, margins, friction, starting sleep state). Both are stepped 500 times at 0.02 s while two balls strike the wall;
// then both answer the same 1,000 ray casts and 1,000 radius-2 sphere overlaps.
//
// The wall is measured three ways: as scenes have it (bricks laid at rest start asleep and the
// strikes wake what they reach), with every brick awake from the start so that the whole wall
// settles under the solver, and asleep with nothing striking it (there the bricks carry only
// body and collider, so the figure is the physics layer's own cost of a sleeping wall; the
// empty component's hooks belong to the runtime). The ratios printed at the end are ours over
// bare Bullet. What the baselines leave out: the runtime's frame around each step (its clock
// and hook calls), and the scene transforms we write back; both sides step the same bodies in
// the same sleep state with the same pairs.
//
// SANDBOX_BENCH_RUNS=1 runs each case once, for instruction counts under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*StepEngineWall*' bench_physics --benchmark_filter=EngineWallAsleep/
// and likewise '*StepRawWall*' for the baseline.
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace {

using common::Vector3;
namespace ph = engine::physics;

constexpr int kRows = 20;
constexpr int kColumns = 50;
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
constexpr int kQueries = 1000;
const Vector3 kBrick{1.0f, 0.5f, 0.5f};

struct Strike {
  int step;
  Vector3 from;
  Vector3 velocity;
};
// Two thrown balls (a one-step push of 1300 at 0.02 s: 26 units per second) strike the wall's
// face (z = -0.25) while it stands.
const Strike kStrikes[] = {{50, {0.3f, 2.1f, -3.0f}, {0, 0, 26}}, {200, {-12.2f, 4.4f, -3.0f}, {0, 0, 26}}};
constexpr float kBallRadius = 0.5f;
constexpr float kBallMass = 1.0f;

struct BrickPlace {
  Vector3 centre;
  Vector3 size;
};

// Running bond with straight ends: the odd rows start and end with a half brick.
std::vector<BrickPlace> Bricks() {
  std::vector<BrickPlace> out;
  const float left = -kColumns * kBrick.x * 0.5f;
  const Vector3 half{kBrick.x * 0.5f, kBrick.y, kBrick.z};
  for (int r = 0; r < kRows; ++r) {
    const float y = kBrick.y * 0.5f + static_cast<float>(r) * kBrick.y;
    if (r % 2 == 0) {
      for (int c = 0; c < kColumns; ++c) out.push_back({{left + (static_cast<float>(c) + 0.5f) * kBrick.x, y, 0}, kBrick});
      continue;
    }
    out.push_back({{left + half.x * 0.5f, y, 0}, half});
    for (int c = 0; c + 1 < kColumns; ++c) out.push_back({{left + (static_cast<float>(c) + 1.0f) * kBrick.x, y, 0}, kBrick});
    out.push_back({{-left - half.x * 0.5f, y, 0}, half});
  }
  return out;
}

// The same rays and sphere centres for both worlds.
struct Queries {
  std::vector<Vector3> rayFrom, rayDir, centres;
};

Queries MakeQueries() {
  Queries q;
  uint32_t seed = 20261222u;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  const float halfWidth = kColumns * kBrick.x * 0.5f;
  const float height = kRows * kBrick.y;
  for (int i = 0; i < kQueries; ++i) {
    Vector3 from{-halfWidth + next() * 2 * halfWidth, 0.2f + next() * (height - 0.4f), -10.0f};
    Vector3 to{-halfWidth + next() * 2 * halfWidth, 0.2f + next() * (height - 0.4f), 0.0f};
    q.rayFrom.push_back(from);
    q.rayDir.push_back((to - from).Normalized());
    q.centres.push_back({-halfWidth + next() * 2 * halfWidth, next() * height, -0.25f});
  }
  return q;
}
constexpr float kRayLength = 30.0f;

// --- our engine ------------------------------------------------------------------

// What every brick of a scene carries besides its body: a component with hooks that do nothing.
class IdleBrick : public engine::Component {
 public:
  void OnFrame() override {}
  void OnFixedStep() override {}
  void OnContactBegin(const ph::Collision&) override {}
};

struct EngineWall {
  std::unique_ptr<engine::Runtime> rt;
  ph::PhysicsWorld* world = nullptr;
  std::vector<engine::SceneObject*> bricks;  // in Bricks() order
};

EngineWall MakeEngineWall(bool restingStartAsleep, bool idleComponents = true) {
  EngineWall w;
  w.rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.contentDir = {}, .echoLog = false, .captureLog = false});
  ph::RegisterPhysicsTypes(w.rt->types());
  ph::PhysicsSettings settings;
  settings.restingBodiesStartAsleep = restingStartAsleep;
  w.world = &ph::InstallPhysics(*w.rt, settings);
  engine::Runtime& rt = *w.rt;
  engine::SceneObject* ground = rt.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  auto* groundBox = ground->AddComponent<ph::BoxCollider>();
  groundBox->size = {200, 1, 200};
  groundBox->ApplyChanges();
  for (const BrickPlace& b : Bricks()) {
    engine::SceneObject* o = rt.CreateObject("Brick");
    o->transform().SetPosition(b.centre);
    auto* box = o->AddComponent<ph::BoxCollider>();
    box->size = b.size;
    box->ApplyChanges();
    o->AddComponent<ph::RigidBody>();
    if (idleComponents) o->AddComponent<IdleBrick>();
    w.bricks.push_back(o);
  }
  return w;
}

void ThrowEngineBall(engine::Runtime& rt, const Strike& s) {
  engine::SceneObject* ball = rt.CreateObject("Ball");
  ball->transform().SetPosition(s.from);
  ball->AddComponent<ph::SphereCollider>()->radius = kBallRadius;
  auto* body = ball->AddComponent<ph::RigidBody>();
  body->SetMass(kBallMass);
  body->SetVelocity(s.velocity);
}

// --- bare Bullet -----------------------------------------------------------------

struct RawWall {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(100, 0.5f, 100)};
  btBoxShape brickShape{btVector3(kBrick.x * 0.5f, kBrick.y * 0.5f, kBrick.z * 0.5f)};
  btBoxShape halfBrickShape{btVector3(kBrick.x * 0.25f, kBrick.y * 0.5f, kBrick.z * 0.5f)};
  btSphereShape ballShape{kBallRadius};
  btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};  // a collider's shape before its size is set
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  // The settings our world uses, set on Bullet directly.
  explicit RawWall(bool restingStartAsleep) {
    const ph::PhysicsSettings s;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = s.solverIterations;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.04f;
    info.m_erp = 0.2f;
    info.m_erp2 = s.overlapCorrection;
    gDeactivationTime = s.sleepDelay;
    groundShape.setMargin(0.04f);
    unitBox.setMargin(0.04f);
    // As our box colliders have it: small against the thinnest side.
    brickShape.setMargin(std::min(0.04f, kBrick.z * 0.5f * 0.2f));
    halfBrickShape.setMargin(std::min(0.04f, kBrick.x * 0.25f * 0.2f));
    PassThrough(&unitBox, {0, -0.5f, 0});
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setFriction(s.friction);
    ground.setRestitution(s.restitution);
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&ground, 2, 1);
    ground.setActivationState(ISLAND_SLEEPING);
    for (const BrickPlace& place : Bricks()) {
      btBoxShape* shape = place.size.x < kBrick.x ? &halfBrickShape : &brickShape;
      PassThrough(&unitBox, place.centre);
      PassThrough(shape, place.centre);
      btRigidBody* b = AddBody(shape, 1.0f, place.centre, btVector3(0, 0, 0));
      if (restingStartAsleep) b->setActivationState(ISLAND_SLEEPING);
    }
  }
  ~RawWall() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
  // Our world lets a collider stand on its own until the body it belongs to joins (and again
  // when its size is first set); each time it passes through the broadphase. Doing the same
  // here, outside the timed part, gives both worlds the same broadphase history and so the
  // same contacts in the same order: the two simulations then run step for step alike.
  void PassThrough(btCollisionShape* shape, Vector3 at) {
    btCollisionObject o;
    o.setCollisionShape(shape);
    o.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(&o, 2, 1);
    world.removeCollisionObject(&o);
  }
  btRigidBody* AddBody(btCollisionShape* shape, float mass, Vector3 at, const btVector3& velocity) {
    const ph::PhysicsSettings s;
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
    ci.m_friction = s.friction;
    ci.m_restitution = s.restitution;
    ci.m_linearSleepingThreshold = s.sleepLinearSpeed;
    ci.m_angularSleepingThreshold = s.sleepAngularSpeed;
    ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z));
    bodies.push_back(std::make_unique<btRigidBody>(ci));
    btRigidBody* b = bodies.back().get();
    b->setDamping(0.0f, 1.0f - std::exp(-0.05f));
    b->setLinearVelocity(velocity);
    world.addRigidBody(b, 1, 1 | 2 | 4 | 16 | 32);
    return b;
  }
};

// --- stepping --------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// Folds a final pose into a figure that both worlds print: equal figures say that the two
// simulations went the same way, so the timings compare the same work.
double Fingerprint(Vector3 p) {
  return static_cast<double>(p.x) + 3.0 * static_cast<double>(p.y) + 7.0 * static_cast<double>(p.z);
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What one run leaves behind, to show that both worlds did the same work.
struct WallOutcome {
  double seconds = 0;
  float moved = 0;          // bricks more than 0.1 from where they were laid
  double fingerprint = 0;   // equal in both worlds when the simulations went alike
};

enum class Wall { AsleepStruck, AwakeStruck, AsleepAlone };

// The first step is taken before the clock starts: on it our world finds which bricks rest
// (and puts them to sleep), which the baseline is simply told.
[[gnu::noinline]] void StepEngineWall(EngineWall& w, bool strikes) {
  std::size_t strike = 0;
  for (int step = 1; step < kSteps; ++step) {
    if (strikes && strike < std::size(kStrikes) && kStrikes[strike].step == step) ThrowEngineBall(*w.rt, kStrikes[strike++]);
    w.rt->Tick(kStep);
  }
}

WallOutcome RunEngineWall(Wall kind) {
  const bool asleep = kind != Wall::AwakeStruck;
  EngineWall w = MakeEngineWall(asleep, kind != Wall::AsleepAlone);
  w.rt->Tick(kStep);
  auto start = Clock::now();
  StepEngineWall(w, kind != Wall::AsleepAlone);
  WallOutcome out;
  out.seconds = Seconds(start);
  if (w.world->stepCount() != static_cast<uint64_t>(kSteps)) out.seconds = -1;
  std::vector<BrickPlace> built = Bricks();
  for (std::size_t i = 0; i < built.size(); ++i) {
    Vector3 p = w.bricks[i]->transform().position();
    out.moved += Vector3::Distance(p, built[i].centre) > 0.1f ? 1.0f : 0.0f;
    out.fingerprint += Fingerprint(p);
  }
  return out;
}

[[gnu::noinline]] void StepRawWall(RawWall& w, bool strikes) {
  std::size_t strike = 0;
  for (int step = 1; step < kSteps; ++step) {
    if (strikes && strike < std::size(kStrikes) && kStrikes[strike].step == step) {
      const Strike& s = kStrikes[strike++];
      w.PassThrough(&w.ballShape, s.from);
      w.AddBody(&w.ballShape, kBallMass, s.from, btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
    }
    w.world.stepSimulation(kStep, 0, kStep);
  }
}

WallOutcome RunRawWall(Wall kind) {
  auto w = std::make_unique<RawWall>(kind != Wall::AwakeStruck);
  w->world.stepSimulation(kStep, 0, kStep);
  auto start = Clock::now();
  StepRawWall(*w, kind != Wall::AsleepAlone);
  WallOutcome out;
  out.seconds = Seconds(start);
  std::vector<BrickPlace> built = Bricks();
  for (std::size_t i = 0; i < built.size(); ++i) {
    const btVector3& o = w->bodies[i]->getWorldTransform().getOrigin();
    Vector3 p{o.x(), o.y(), o.z()};
    out.moved += Vector3::Distance(p, built[i].centre) > 0.1f ? 1.0f : 0.0f;
    out.fingerprint += Fingerprint(p);
  }
  return out;
}

// The machine is shared: each figure is the fastest of a few runs, which a busy neighbour can
// only slow down, never speed up.
int Runs() {
  const char* runs = std::getenv("SANDBOX_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}
const int kRuns = Runs();

void WallSteps(benchmark::State& state, WallOutcome (*run)(Wall), Wall kind) {
  WallOutcome last;
  for (auto _ : state) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
      last = run(kind);
      if (last.seconds < 0) state.SkipWithError("the runtime did not take one fixed step per frame");
      best = std::min(best, last.seconds);
    }
    state.SetIterationTime(best);
  }
  state.counters["bricksMoved"] = last.moved;
  state.counters["poses"] = last.fingerprint;
}

void BM_EngineWallAsleepStruck(benchmark::State& state) { WallSteps(state, RunEngineWall, Wall::AsleepStruck); }
void BM_RawWallAsleepStruck(benchmark::State& state) { WallSteps(state, RunRawWall, Wall::AsleepStruck); }
void BM_EngineWallAwakeStruck(benchmark::State& state) { WallSteps(state, RunEngineWall, Wall::AwakeStruck); }
void BM_RawWallAwakeStruck(benchmark::State& state) { WallSteps(state, RunRawWall, Wall::AwakeStruck); }
void BM_EngineWallAsleep(benchmark::State& state) { WallSteps(state, RunEngineWall, Wall::AsleepAlone); }
void BM_RawWallAsleep(benchmark::State& state) { WallSteps(state, RunRawWall, Wall::AsleepAlone); }

// Baselines run first, then ours, each pair back to back.
BENCHMARK(BM_RawWallAsleepStruck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineWallAsleepStruck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawWallAwakeStruck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineWallAwakeStruck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawWallAsleep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EngineWallAsleep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// --- queries ---------------------------------------------------------------------

// Each iteration times a batch of 1,000 queries a few times and keeps the fastest.
template <class Batch>
void FastestBatch(benchmark::State& state, Batch&& batch, const char* counter) {
  double result = 0;
  for (auto _ : state) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
      auto start = Clock::now();
      result = static_cast<double>(batch());
      best = std::min(best, Seconds(start));
    }
    state.SetIterationTime(best);
  }
  state.counters[counter] = result;
}
constexpr int kQueryIterations = 20;

// Walls standing still and asleep, as after settling.
EngineWall& QueryEngineWall() {
  static EngineWall w = [] {
    EngineWall e = MakeEngineWall(true);
    for (int i = 0; i < 5; ++i) e.rt->Tick(kStep);
    return e;
  }();
  return w;
}

RawWall& QueryRawWall() {
  static RawWall* w = [] {
    auto* r = new RawWall(true);
    for (int i = 0; i < 5; ++i) r->world.stepSimulation(kStep, 0, kStep);
    return r;
  }();
  return *w;
}

const Queries& TheQueries() {
  static const Queries q = MakeQueries();
  return q;
}

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

void RawRays(benchmark::State& state, float length) {
  RawWall& w = QueryRawWall();
  const Queries& q = TheQueries();
  FastestBatch(state, [&] {
    int hits = 0;
    for (int i = 0; i < kQueries; ++i) {
      btVector3 from = Bt(q.rayFrom[static_cast<std::size_t>(i)]);
      btVector3 to = from + Bt(q.rayDir[static_cast<std::size_t>(i)]) * length;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      w.world.rayTest(from, to, cb);
      hits += cb.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    return hits;
  }, "hits");
}

void BM_RawRays(benchmark::State& state) { RawRays(state, kRayLength); }
// What a caller of bare Bullet writes for "no limit": a segment well past everything.
void BM_RawRaysLong(benchmark::State& state) { RawRays(state, 1000.0f); }

void EngineRays(benchmark::State& state, float length) {
  EngineWall& w = QueryEngineWall();
  const Queries& q = TheQueries();
  FastestBatch(state, [&] {
    int hits = 0;
    ph::RaycastHit hit;
    for (int i = 0; i < kQueries; ++i)
      hits += w.world->Raycast(q.rayFrom[static_cast<std::size_t>(i)], q.rayDir[static_cast<std::size_t>(i)], hit, length) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
    return hits;
  }, "hits");
}
void BM_EngineRays(benchmark::State& state) { EngineRays(state, kRayLength); }
void BM_EngineRaysUnlimited(benchmark::State& state) { EngineRays(state, ph::PhysicsWorld::kUnlimited); }

struct RawOverlap : btCollisionWorld::ContactResultCallback {
  explicit RawOverlap(const btCollisionObject* q) : query(q) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0.0f) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == query ? w1->getCollisionObject() : w0->getCollisionObject();
    if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
    return 0;
  }
  const btCollisionObject* query;
  std::vector<const btCollisionObject*> found;
};

void BM_RawOverlaps(benchmark::State& state) {
  RawWall& w = QueryRawWall();
  const Queries& q = TheQueries();
  btSphereShape sphere(2.0f);
  FastestBatch(state, [&] {
    std::size_t found = 0;
    for (int i = 0; i < kQueries; ++i) {
      btCollisionObject probe;
      probe.setCollisionShape(&sphere);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(q.centres[static_cast<std::size_t>(i)])));
      RawOverlap cb(&probe);
      w.world.contactTest(&probe, cb);
      found += cb.found.size();
    }
    benchmark::DoNotOptimize(found);
    return found;
  }, "found");
}

void BM_EngineOverlaps(benchmark::State& state) {
  EngineWall& w = QueryEngineWall();
  const Queries& q = TheQueries();
  FastestBatch(state, [&] {
    std::size_t found = 0;
    for (int i = 0; i < kQueries; ++i) found += w.world->SphereOverlap(q.centres[static_cast<std::size_t>(i)], 2.0f).size();
    benchmark::DoNotOptimize(found);
    return found;
  }, "found");
}

BENCHMARK(BM_RawRays)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);
BENCHMARK(BM_EngineRays)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);
BENCHMARK(BM_RawRaysLong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);
BENCHMARK(BM_EngineRaysUnlimited)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);
BENCHMARK(BM_RawOverlaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);
BENCHMARK(BM_EngineOverlaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kQueryIterations);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {
          {"wall of 1,010 bricks laid at rest, struck, 500 steps: engine / bare Bullet",
           "BM_EngineWallAsleepStruck/iterations:1/manual_time", "BM_RawWallAsleepStruck/iterations:1/manual_time", 1.05},
          {"wall of 1,010 bricks settling awake, struck, 500 steps: engine / bare Bullet",
           "BM_EngineWallAwakeStruck/iterations:1/manual_time", "BM_RawWallAwakeStruck/iterations:1/manual_time", 1.05},
          {"wall of 1,010 bricks asleep, left alone, 500 steps: engine / bare Bullet",
           "BM_EngineWallAsleep/iterations:1/manual_time", "BM_RawWallAsleep/iterations:1/manual_time", 1.05},
          {"1,000 nearest-hit rays of 30 units: engine / bare Bullet", "BM_EngineRays/iterations:20/manual_time", "BM_RawRays/iterations:20/manual_time", 1.2},
          {"1,000 unlimited nearest-hit rays: engine / bare Bullet 1,000-unit rays", "BM_EngineRaysUnlimited/iterations:20/manual_time", "BM_RawRaysLong/iterations:20/manual_time", 1.2},
          {"1,000 radius-2 sphere overlaps: engine / bare Bullet", "BM_EngineOverlaps/iterations:20/manual_time", "BM_RawOverlaps/iterations:20/manual_time", 1.2},
      });
}
