// What the range's weapons and effects cost.
//
// Grenade blast: a wall of 1,000 sleeping bricks (20 rows of 50), a grenade goes off at its
// foot. Measured: the two frames of the blast in our runtime (the frame whose frame step runs
// the fuse, the sphere query and 1 push per collider in reach, and the next one, whose physics
// step carries the pushes and wakes the bricks). Baseline: a bare Bullet world holding the same
// bricks with the same settings, stepped twice, with the same explosion force (same falloff,
// same direction) given to the same bodies between the steps; it finds them by testing every
// body's box against the sphere. The baseline leaves out our runtime's frame (its hook lists,
// transform mirroring, deferred removal of the grenade) and the narrow-phase test of the
// sphere against each collider that our query does.
//
// Particles: 200 live effects of 100 particles each, drawn offscreen: draw calls of a frame
// against the same scene without them, and the time of their update (simulation and the batch
// mesh) per frame, against a baseline loop doing the same arithmetic on a flat array.
//
// Bullet holes: 500 decals in place, drawn offscreen: draw calls against none.
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/BulletHolePool.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "weapons/Grenades.h"
#include "weapons/WeaponsTypes.h"

namespace {

using common::Vector3;
namespace ph = engine::physics;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 20, kColumns = 50;
// Serves as both the frame time and the fixed step, so one Tick is meant to take one physics step;
// EngineBlast checks this through the step count.
constexpr float kStep = 0.02f;
// Full edge lengths, as the box collider takes them; Bullet's box shape takes half extents, so the
// bare world halves each one.
const Vector3 kBrick{1.0f, 0.5f, 0.5f};
// The wall is centred on z = 0 and 0.5 deep, so its near face is at z = -0.25 and the blast goes
// off 0.55 in front of it.
const Vector3 kBlastAt{0.3f, 1.0f, -0.8f};
constexpr float kRadius = 5.0f, kForce = 500.0f;
// SANDBOX_BENCH_RUNS=1 runs each case once, for instruction counts under callgrind
// (--toggle-collect='*EngineBlastFrames*', and '*RawBlastSteps*' for the baseline).
int Runs() {
  // atoi gives 0 for text that is not a number, so an unset, malformed, zero or negative value
  // falls back to 5 runs.
  const char* runs = std::getenv("SANDBOX_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}
const int kRuns = Runs();

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Both worlds build their wall from this list, so the bricks match in place and order. Row 0
// starts at x = -25 + 0.5 = -24.5, y = 0.25; row 1 is shifted by a quarter brick and starts at x =
// -24.25, y = 0.75. Neighbours in a row touch exactly.
std::vector<Vector3> BrickCentres() {
  std::vector<Vector3> out;
  const float left = -kColumns * kBrick.x * 0.5f;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      out.push_back({left + (static_cast<float>(c) + 0.5f) * kBrick.x + (r % 2 ? 0.25f : 0.0f),
                     kBrick.y * 0.5f + static_cast<float>(r) * kBrick.y, 0});
  return out;
}

// --- ours ---------------------------------------------------------------------------------

struct Outcome {
  // A negative value marks a run that must not be counted; Blast turns it into a benchmark error.
  double seconds = 0;
  int woken = 0;
};

// Kept out of line so that it stays a symbol of its own, which callgrind's toggle pattern needs to
// find it.
[[gnu::noinline]] void EngineBlastFrames(engine::Runtime& rt) {
  rt.Tick(kStep);  // step, then the fuse: query and pushes
  rt.Tick(kStep);  // the step that carries them
}

// Builds the whole scene afresh for each run, because a blast leaves the wall disturbed. Only
// EngineBlastFrames lies between the two clock readings; setup, settling and counting the woken
// bricks stay outside.
Outcome EngineBlast() {
  engine::Runtime rt({.contentDir = {}, .echoLog = false, .captureLog = false});
  ph::RegisterPhysicsTypes(rt.types());
  weapons::RegisterWeaponsTypes(rt.types());
  ph::PhysicsWorld& world = ph::InstallPhysics(rt);
  engine::SceneObject* ground = rt.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  auto* g = ground->AddComponent<ph::BoxCollider>();
  g->size = {200, 1, 200};
  g->ApplyChanges();
  std::vector<ph::RigidBody*> bodies;
  for (const Vector3& c : BrickCentres()) {
    engine::SceneObject* o = rt.CreateObject("Brick");
    o->transform().SetPosition(c);
    auto* box = o->AddComponent<ph::BoxCollider>();
    box->size = kBrick;
    box->ApplyChanges();
    bodies.push_back(o->AddComponent<ph::RigidBody>());
  }
  engine::SceneObject* proto = rt.CreateStaged("Grenade", true);
  auto* fuse = proto->AddComponent<weapons::GrenadeScript>();
  // With no delay the fuse runs out in the first timed frame, so the two frames hold both the
  // blast and the step that carries its pushes.
  fuse->delay = 0.0f;
  fuse->radius = kRadius;
  fuse->force = kForce;
  // Nothing is added to this object, so the explosion effect brings no particles or other
  // components into the timing.
  engine::SceneObject* effect = rt.CreateStaged("Blast", true);
  fuse->ExplosionEffect = effect;
  rt.time().SetFixedDeltaTime(kStep);
  for (int i = 0; i < 5; ++i) rt.Tick(kStep);
  // The grenade is made after the settling frames, or its zero fuse would go off during them, and
  // before the clock starts, so making it is not timed.
  rt.Instantiate(*proto, kBlastAt, common::Quaternion::Identity());
  auto start = Clock::now();
  EngineBlastFrames(rt);
  Outcome out;
  out.seconds = Since(start);
  for (ph::RigidBody* b : bodies) out.woken += b->IsSleeping() ? 0 : 1;
  // Five settling frames plus the two timed ones make 7 steps. Any other count means some frame
  // took no step or several, and the time could not be compared with the baseline's two steps.
  if (world.stepCount() != 7) out.seconds = -1;
  return out;
}

// --- bare Bullet ---------------------------------------------------------------------------

struct RawWorld {
  // Declaration order matters: the world keeps pointers to the dispatcher, broadphase, solver and
  // configuration, so they must be built before it and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape groundShape{btVector3(100, 0.5f, 100)};
  btBoxShape brickShape{btVector3(kBrick.x * 0.5f, kBrick.y * 0.5f, kBrick.z * 0.5f)};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawWorld() {
    // Default settings of our physics, read here so that solver, friction and sleep values follow
    // the engine's own instead of being copied by hand.
    const ph::PhysicsSettings s;
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet otherwise refreshes the bounding box of every object in each step, sleeping ones
    // included, which would add a cost for all 1,000 bricks.
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = s.solverIterations;
    // Split impulse corrects deep overlaps apart from the real velocity, so pushing bricks out of
    // each other does not add speed to them.
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.04f;
    info.m_erp2 = s.overlapCorrection;
    // This is a Bullet global, not a member of the world, so it holds for every Bullet world in
    // the process that reads it.
    gDeactivationTime = s.sleepDelay;
    // For this brick the second term is 0.5 * 0.5 * 0.2 = 0.05, so the margin is 0.04. Bricks less
    // than 0.4 deep would get a smaller one in proportion.
    brickShape.setMargin(std::min(0.04f, kBrick.z * 0.5f * 0.2f));
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setFriction(s.friction);
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Bullet needs both sides to accept a pair. The ground is in group 2 and accepts group 1; the
    // bricks are in group 1 and accept both, so they meet each other and the ground.
    world.addCollisionObject(&ground, 2, 1);
    // addRigidBody puts static bodies to sleep itself, but a plain collision object added this way
    // stays active unless told otherwise.
    ground.setActivationState(ISLAND_SLEEPING);
    for (const Vector3& c : BrickCentres()) {
      btVector3 inertia;
      brickShape.calculateLocalInertia(1.0f, inertia);
      // There is no motion state, so the body takes its pose from m_startWorldTransform, which
      // must be set before the body is constructed.
      btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &brickShape, inertia);
      ci.m_friction = s.friction;
      ci.m_linearSleepingThreshold = s.sleepLinearSpeed;
      ci.m_angularSleepingThreshold = s.sleepAngularSpeed;
      ci.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
      bodies.push_back(std::make_unique<btRigidBody>(ci));
      // Bullet scales the speed by (1 - damping)^dt, so this value gives a decay of exp(-0.05 *
      // dt): about 0.999 per step of 0.02 s.
      bodies.back()->setDamping(0.0f, 1.0f - std::exp(-0.05f));
      world.addRigidBody(bodies.back().get(), 1, 1 | 2);
      // New bodies start active; this makes the wall sleep from the beginning, so the blast has to
      // wake it.
      bodies.back()->setActivationState(ISLAND_SLEEPING);
    }
  }
  // The bodies are declared after the world and so are destroyed before it. Without this removal
  // the world's own destructor would reach freed bodies.
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

// Mirrors the engine's two frames: a step, the pushes, then the step that applies them. Passing 0
// substeps makes Bullet advance by exactly kStep with no leftover time carried over.
[[gnu::noinline]] void RawBlastSteps(RawWorld& w) {
  w.world.stepSimulation(kStep, 0, kStep);
  const btVector3 centre(kBlastAt.x, kBlastAt.y, kBlastAt.z);
  for (auto& b : w.bodies) {
    btVector3 lo, hi;
    b->getAabb(lo, hi);
    // Clamping the centre to the box gives the box's nearest point. For the brick at (0.5, 0.25,
    // 0) that is (0.3, 0.5, -0.25), a squared distance of 0.5525 against the limit of 25.
    btVector3 nearest = centre;
    nearest.setMax(lo);
    nearest.setMin(hi);
    if ((nearest - centre).length2() > kRadius * kRadius) continue;
    btVector3 offset = b->getCenterOfMassPosition() - centre;
    float d = offset.length();
    // A box can reach into the sphere while its centre lies outside. The falloff below would then
    // be negative and pull the brick inwards.
    if (d > kRadius) continue;
    // A brick centred on the blast has no direction, so it is pushed straight up instead of
    // dividing by zero.
    btVector3 dir = d > 1e-5f ? offset / d : btVector3(0, 1, 0);
    // Applying a force does not wake a body, and the next step would skip a sleeping one and then
    // clear its force.
    b->activate(true);
    // Linear falloff from the brick's centre: at d = 1.115 the force is 500 * (1 - 0.223), about
    // 389, which gives a brick of mass 1 about 7.8 units of speed in one step.
    b->applyCentralForce(dir * (kForce * (1.0f - d / kRadius)));
  }
  w.world.stepSimulation(kStep, 0, kStep);
}

Outcome RawBlast() {
  auto w = std::make_unique<RawWorld>();
  for (int i = 0; i < 5; ++i) w->world.stepSimulation(kStep, 0, kStep);
  auto start = Clock::now();
  RawBlastSteps(*w);
  Outcome out;
  out.seconds = Since(start);
  for (auto& b : w->bodies) out.woken += b->isActive() ? 1 : 0;
  return out;
}

// Shared by both sides so that they are measured alike. Each iteration reports the fastest of
// kRuns fresh runs, which dampens noise from the machine; the woken counter comes from the last
// run and shows whether both blasts stirred a similar number of bricks.
void Blast(benchmark::State& state, Outcome (*run)()) {
  Outcome last;
  for (auto _ : state) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
      last = run();
      if (last.seconds < 0) state.SkipWithError("the runtime did not take one fixed step per frame");
      best = std::min(best, last.seconds);
    }
    state.SetIterationTime(best);
  }
  state.counters["woken"] = last.woken;
}
void BM_RawBulletBlast(benchmark::State& state) { Blast(state, RawBlast); }
void BM_GrenadeBlast(benchmark::State& state) { Blast(state, EngineBlast); }
// Iterations and UseManualTime become part of the reported name (/iterations:3/manual_time). main
// looks the results up by that name, so a change here must be made there too.
BENCHMARK(BM_RawBulletBlast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GrenadeBlast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- drawing ------------------------------------------------------------------------------

struct DrawScene {
  DrawScene() {
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.captureLog = false;
    // getenv returns null when the variable is unset, and a string must not be built from null.
    const char* dir = std::getenv("SANDBOX_CONTENT_DIR");
    o.contentDir = dir ? dir : "";
    rt = std::make_unique<engine::Runtime>(o);
    engine::render::RegisterRenderTypes(rt->types());
    engine::render::RenderOptions ro;
    ro.width = 640;
    ro.height = 360;
    renderer = &engine::render::InstallRenderer(*rt, engine::render::RenderMode::Offscreen, ro);
    ground = rt->CreateObject("Ground");
    ground->transform().SetLocalScale({60, 1, 60});
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::render::MeshFilter>()->mesh =
        engine::render::Mesh::CreatePrimitive(engine::render::PrimitiveType::Cube);
    ground->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(std::make_shared<engine::render::Material>());
    engine::SceneObject* cam = rt->CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 8, -20});
    cam->transform().LookAt({0, 0, 6});
    cam->AddComponent<engine::render::Camera>();
    engine::SceneObject* sun = rt->CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::render::Light>()->lightType = engine::render::LightType::Directional;
  }
  int Calls() {
    rt->Tick(1.0f / 60.0f);
    rt->Tick(1.0f / 60.0f);
    return renderer->lastFrameStats().drawCalls;
  }
  // The only owning pointer here; renderer and ground are bare pointers obtained through this
  // runtime.
  std::unique_ptr<engine::Runtime> rt;
  engine::render::Renderer* renderer = nullptr;
  engine::SceneObject* ground = nullptr;
};

// Slot 0 holds the scene alone, slot 1 the scene with effects or holes. The benchmarks fill them
// and main prints them, so a case that was filtered out or skipped leaves its 0.
int g_particleCalls[2] = {0, 0}, g_holeCalls[2] = {0, 0};

constexpr int kEffects = 200, kPerEffect = 100;

void AddEffects(engine::Runtime& rt) {
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  // One material is shared by all 200 effects. The limit of 10 draw calls printed by main could
  // not be met with a draw for each effect.
  auto material = std::make_shared<engine::render::Material>(
      rt.assets().Load<engine::render::Shader>("shaders/Particle.shader", ctx));
  for (int i = 0; i < kEffects; ++i) {
    engine::SceneObject* o = rt.CreateObject("Effect");
    // Inactive until every field is set, so the effect does not go live with default values.
    o->SetActive(false);
    o->transform().SetPosition({static_cast<float>(i % 20) - 10.0f, 1.0f, static_cast<float>(i / 20)});
    auto* e = o->AddComponent<engine::render::ParticleEffect>();
    e->material = material;
    e->maxParticles = kPerEffect;
    // The burst equals the maximum and the rate is 0, so the load is meant to stay at 100
    // particles per effect instead of varying over time.
    e->burst = kPerEffect;
    e->rate = 0;
    e->loop = true;
    e->lifetime = 1e6f;  // all stay alive while measured
    e->speed = 0.3f;
    e->gravity = 0.01f;
    // Each effect gets its own fixed seed, from 1 to 200.
    e->seed = i + 1;
    o->SetActive(true);
  }
}

void BM_ParticleFrame(benchmark::State& state) {
  DrawScene scene;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const bool with = state.range(0) != 0;
  if (with) AddEffects(*scene.rt);
  // One frame outside the timing takes the first-frame work, so the loop measures settled frames.
  scene.rt->Tick(1.0f / 60.0f);
  for (auto _ : state) scene.rt->Tick(1.0f / 60.0f);
  g_particleCalls[with ? 1 : 0] = scene.renderer->lastFrameStats().drawCalls;
  state.counters["drawCalls"] = scene.renderer->lastFrameStats().drawCalls;
}
BENCHMARK(BM_ParticleFrame)->Arg(0)->Arg(1)->ArgName("effects")->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The update alone: every effect's simulation and the batch's mesh, per frame.
void BM_ParticleUpdate(benchmark::State& state) {
  engine::Runtime rt({.contentDir = std::getenv("SANDBOX_CONTENT_DIR") ? std::getenv("SANDBOX_CONTENT_DIR") : "",
                      .echoLog = false, .captureLog = false});
  engine::render::RegisterRenderTypes(rt.types());
  // The update needs no drawing, so this case runs without a GL context and has no skip check like
  // the drawing cases.
  engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  AddEffects(rt);
  auto effects = rt.FindObjectsOfType<engine::render::ParticleEffect>();
  engine::render::ParticleBatch& batch = engine::render::ParticleBatch::Of(rt);
  const int part = static_cast<int>(state.range(0));  // 0 both, 1 simulation, 2 mesh
  for (auto _ : state) {
    // The runtime is never ticked here; these direct calls are the only work timed, which is what
    // allows the two parts to be measured apart.
    if (part != 2)
      for (auto* e : effects) e->Simulate(1.0f / 60.0f);
    if (part != 1) batch.Rebuild();
  }
  int alive = 0;
  for (auto* e : effects) alive += e->aliveCount();
  // Should read 20,000 (200 * 100), the number the flat loop handles; a lower figure would make
  // the ratio between them meaningless.
  state.counters["particles"] = alive;
}
BENCHMARK(BM_ParticleUpdate)->Arg(0)->Arg(1)->Arg(2)->ArgName("part")->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Baseline: the same particles' arithmetic (gravity, drag, move, and four corners each) on one
// flat array, without effects, ages, colours or a mesh.
void BM_ParticleFlatLoop(benchmark::State& state) {
  struct P {
    Vector3 p, v;
  };
  std::vector<P> ps(kEffects * kPerEffect, P{{0, 1, 0}, {0.1f, 0.2f, 0.3f}});
  std::vector<Vector3> corners(ps.size() * 4);
  // Works out to 1, so the drag factor leaves the velocity unchanged.
  const float damping = std::exp(-0.0f);
  for (auto _ : state) {
    for (std::size_t i = 0; i < ps.size(); ++i) {
      ps[i].v = ps[i].v * damping + Vector3{0, -0.0016f, 0};
      ps[i].p = ps[i].p + ps[i].v * (1.0f / 60.0f);
      // Four corners of a square with sides of 0.5 around the particle, always in the xy plane.
      // Particle i owns slots 4i to 4i + 3, hence the buffer of four times the particle count.
      corners[4 * i] = ps[i].p - Vector3{0.25f, 0.25f, 0};
      corners[4 * i + 1] = ps[i].p + Vector3{0.25f, -0.25f, 0};
      corners[4 * i + 2] = ps[i].p + Vector3{0.25f, 0.25f, 0};
      corners[4 * i + 3] = ps[i].p + Vector3{-0.25f, 0.25f, 0};
    }
    // Nothing reads the corners, so without this the compiler could drop the writes and the loop
    // with them.
    benchmark::DoNotOptimize(corners.data());
  }
}
BENCHMARK(BM_ParticleFlatLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BulletHoleFrame(benchmark::State& state) {
  DrawScene scene;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  const int holes = static_cast<int>(state.range(0));
  auto* pool = scene.rt->CreateObject("Holes")->AddComponent<engine::render::BulletHolePool>();
  // Matches the largest argument below, so all 500 holes have a place at once.
  pool->capacity = 500;
  pool->material = std::make_shared<engine::render::Material>();
  // Lays the holes out in rows of 25, spaced 0.6 apart on the ground's plane: hole 0 is at x =
  // -7.5, z = 0 and hole 499 at x = 6.9, z = 11.4.
  for (int i = 0; i < holes; ++i)
    pool->Place({static_cast<float>(i % 25) * 0.6f - 7.5f, 0.0f, static_cast<float>(i / 25) * 0.6f}, {0, 1, 0},
                scene.ground);
  scene.rt->Tick(1.0f / 60.0f);
  for (auto _ : state) scene.rt->Tick(1.0f / 60.0f);
  g_holeCalls[holes > 0 ? 1 : 0] = scene.renderer->lastFrameStats().drawCalls;
  state.counters["drawCalls"] = scene.renderer->lastFrameStats().drawCalls;
}
BENCHMARK(BM_BulletHoleFrame)->Arg(0)->Arg(500)->ArgName("holes")->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered ones exactly, with their argument, iteration and
  // minimum-time suffixes.
  int rc = benchratio::RunWithRatios(argc, argv,
                                     {{"grenade blast step / bare Bullet", "BM_GrenadeBlast/iterations:3/manual_time",
                                       "BM_RawBulletBlast/iterations:3/manual_time", 1.2},
                                      {"particle update / flat loop", "BM_ParticleUpdate/part:0/min_time:1.000",
                                       "BM_ParticleFlatLoop/min_time:1.000", 10.0}});
  // Printed after the run because the benchmarks fill these counts. The limits here are only text:
  // the exit code comes from the ratios alone.
  std::printf("particles: 200 effects of 100: %d draw calls (scene alone %d, limit 10 for the effects)\n",
              g_particleCalls[1], g_particleCalls[0]);
  std::printf("bullet holes: 500 in place: %d draw calls (none: %d, limit 2 more)\n", g_holeCalls[1], g_holeCalls[0]);
  return rc;
}
