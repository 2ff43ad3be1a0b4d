// The first playable scene under load, against bare work measured in the same run.
//
// 1. The shipped Sandbox scene stepped headless for 1,000 frames at 60 frames and 50 physics
//    steps a second, with a ball thrown every second (the view moved between throws so that both
//    walls and the pillar get hit): physics, game and UI, drawing left out (the null renderer).
//    Baseline: a bare Bullet world holding the same bodies, read from the scene after its first
//    physics step (shapes, poses, masses, held or free, and the sleep state the game's first step
//    gives them), with the game's collision groups (held bodies never pair with each other or
//    with static colliders, and static colliders are never tested against sleeping bodies),
//    stepped the same number of times with a ball added every second and removed three seconds
//    later. It freezes, releases and removes the bodies the game freezes (pieces come to rest
//    and are held), releases (struck loose) and removes, at the same step, recorded from the
//    game's first run as its rays are; without that it went on simulating frozen bricks as free
//    ones, a third more work than the game's world does, which flattered the ratio. It casts
//    exactly the rays the game casts, no more and no fewer: the game's physics world records
//    every ray of its first run of the frames (the support check's, the
//    impact-sound kit's occlusion rays and any other), each segment as handed to Bullet, and the
//    baseline casts those segments with Bullet's own callbacks at the same point of the frames.
//    Recorded rather than worked out, because the kit casts for a source while its sound plays,
//    and how long that is depends on the audio device's clock (the count moves between runs, and
//    under valgrind). What the baseline leaves out: the runtime's frame (clock, hooks, routines,
//    removals), the game's components (deciding which rays to cast included), the UI, the scene
//    transforms we write back, and our ray casts' own work (filtering by layer and trigger,
//    clipping to the world, finding the collider hit, sorting and filling the hits). Limit 1.1.
//    The two worlds do not stay alike, so read this ratio with care: a wall of bricks struck by
//    balls is chaotic, and a change as small as the bodies' damping (which both now have) moved
//    the bare world's stepping from 13% less than the game's to 22% more. The figure that
//    measures our layer alone is the game's frame against the Bullet work inside that same frame
//    (its stepping and ray tests), which repeats to the instruction from run to run: under
//    callgrind as above, PlayGameFrames over the inclusive cost of stepSimulation called from
//    WorldImpl::Step plus rayTest called from PhysicsWorld::Raycast and RaycastAll.
//    The same frames drawn offscreen (Mesa's software rasteriser, 960 x 432) give a second
//    ratio against the same baseline, and the shares of the drawn frame: drawing (drawn less
//    undrawn), physics and rays (the baseline's time, a lower bound for ours) and the rest
//    (game components, UI, our physics layer's own work).
// 2. A fade storm: 1,000 broken pieces, each starting one fade routine a frame (about 600,000
//    pending once ten seconds have passed), timed over 300 frames of that steady state. Baseline:
//    the same 1,000 pieces held unbroken, each casting its support ray (a free body beside
//    the grid keeps the check casting). Limit 2. The process's
//    peak memory after the storm is printed with its limit of 200 MB.
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRatio.h"
#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "destruction/FragmentSplit.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

using common::Vector3;
namespace ph = engine::physics;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kStepSeconds = 0.02;
constexpr int kFrames = 1000;
constexpr int kFramesPerThrow = 60;
constexpr double kBallLife = 3.0;
constexpr float kThrowSpeed = 26.0f;  // 1300 for one 0.02 s step on a mass of 1
// Where the view stands for each throw: the first wall, the pillar, the second wall, the first
// wall again off centre, the second wall (over the crate), the first wall.
const float kAimX[] = {0.0f, 6.0f, -9.0f, 2.0f, -5.0f, -2.0f};

engine::RuntimeOptions Quiet() {
  engine::RuntimeOptions o;
  const char* d = std::getenv("SANDBOX_CONTENT_DIR");
  o.contentDir = d ? d : "";
  o.echoLog = false;
  return o;
}

// The game's own host without a window or sound: every service runs, nothing is drawn unless
// asked (then offscreen, small, on the software rasteriser).
std::unique_ptr<engine::Runtime> GameRuntime(bool drawn = false) {
  auto rt = std::make_unique<engine::Runtime>(Quiet());
  app::RegisterAllTypes(rt->types());
  app::InstallServices(*rt, app::HostMode::Headless);
  engine::render::RenderOptions ro;
  ro.width = 960;
  ro.height = 432;
  engine::render::InstallRenderer(*rt, drawn ? engine::render::RenderMode::Offscreen : engine::render::RenderMode::Null, ro);
  return rt;
}

std::unique_ptr<engine::Runtime> LoadedSandbox(benchmark::State& state, bool drawn = false) {
  auto rt = GameRuntime(drawn);
  if (!rt->scenes().LoadNow("Sandbox")) {
    state.SkipWithError("the Sandbox scene does not load (is SANDBOX_CONTENT_DIR set?)");
    return nullptr;
  }
  return rt;
}

engine::SceneObject* Thrower(engine::Runtime& rt) { return rt.Find("Main Camera"); }

Vector3 AimFrom(engine::SceneObject& camera, int throwIndex) {
  Vector3 p = camera.transform().position();
  p.x = kAimX[static_cast<std::size_t>(throwIndex) % std::size(kAimX)];
  return p;
}

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// --- 1. the Sandbox ---------------------------------------------------------------

// Seconds of each timed run, for the shares printed at the end (medians, as the ratios).
std::vector<double> gUndrawnSeconds, gDrawnSeconds, gRawSeconds;
double MedianOf(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}
using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The rays of one run of the game's frames, in the order cast, each with the number of physics
// steps taken before it. Recorded in the first run of the game's frames (or, when only the
// baseline runs, in an untimed run of its own), since what is cast depends on what was struck.
std::vector<ph::PhysicsWorld::CastRay> gGameRays;
// The bodies the game froze (held at rest), released (struck loose) or removed in the same
// run, which the baseline freezes, releases and removes at the same step.
std::vector<ph::PhysicsWorld::KindChange> gGameKinds;
bool gGameRaysRecorded = false;
uint64_t gGameRaysFirstStep = 0;  // the world's step count when the recorded frames began

// The timed frames of the game, a function of its own so callgrind can collect just them:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*PlayGameFrames*'
//     --toggle-collect='*PlayRawFrames*' bench_sandbox --benchmark_filter='BM_SandboxFrames/|BM_Raw'
// with SANDBOX_BENCH_RUNS=1 (one run of each).
__attribute__((noinline)) void PlayGameFrames(engine::Runtime& rt, engine::SceneObject* camera,
                                              engine::input::Input* input) {
  for (int f = 0; f < kFrames; ++f) {
    if (f % kFramesPerThrow == 0) {
      // Moving the view stands in for the player's drag; the press throws through the scene's binding.
      camera->transform().SetPosition(AimFrom(*camera, f / kFramesPerThrow));
      input->Queue(engine::input::InputEvent::ButtonDown(0));
    } else if (f % kFramesPerThrow == 2) {
      input->Queue(engine::input::InputEvent::ButtonUp(0));
    }
    rt.Tick(kFrame);
  }
}

void RecordGameRays(benchmark::State& state) {
  auto rt = LoadedSandbox(state);
  if (!rt) return;
  auto* world = rt->Service<ph::PhysicsWorld>();
  world->SetRayLog(&gGameRays);
  world->SetKindLog(&gGameKinds);
  gGameRaysFirstStep = world->stepCount();
  PlayGameFrames(*rt, Thrower(*rt), rt->Service<engine::input::Input>());
  world->SetRayLog(nullptr);
  world->SetKindLog(nullptr);
  gGameRaysRecorded = true;
}

void SandboxFrames(benchmark::State& state, bool drawn) {
  int thrown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = LoadedSandbox(state, drawn);
    if (!rt) return;
    engine::SceneObject* camera = Thrower(*rt);
    auto* input = rt->Service<engine::input::Input>();
    auto* world = rt->Service<ph::PhysicsWorld>();
    const bool record = !drawn && !gGameRaysRecorded;
    if (record) {
      world->SetRayLog(&gGameRays);
      world->SetKindLog(&gGameKinds);
      gGameRaysFirstStep = world->stepCount();
    }
    state.ResumeTiming();
    const auto start = Clock::now();
    PlayGameFrames(*rt, camera, input);
    (drawn ? gDrawnSeconds : gUndrawnSeconds).push_back(Since(start));
    state.PauseTiming();
    if (record) {
      world->SetRayLog(nullptr);
      world->SetKindLog(nullptr);
      gGameRaysRecorded = true;
    }
    thrown = 0;
    for (engine::SceneObject* o : rt->AllObjects()) thrown += o->name() == "Sphere" ? 1 : 0;
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["balls_alive_at_end"] = thrown;
  state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_SandboxFrames(benchmark::State& state) { SandboxFrames(state, false); }
void BM_SandboxFramesDrawn(benchmark::State& state) { SandboxFrames(state, true); }

// The same bodies in a bare Bullet world, set up as the physics layer sets up its own.
struct RawSandbox {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;  // bodies and static colliders
  btSphereShape ballShape{0.5f};
  struct Ball {
    btRigidBody* body;
    double removeAt;
  };
  std::vector<Ball> balls;
  // The scene's bodies by their objects' creation order, with their mass, for the game's
  // changes of kind.
  struct Known {
    btRigidBody* body;
    float mass;
  };
  std::unordered_map<uint64_t, Known> byObject;

  static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

  explicit RawSandbox(engine::Runtime& rt) {
    const ph::PhysicsSettings s;
    world.setGravity(btVector3(0, -9.81f, 0));
    // As the physics layer has it: only moving things have their bounds refreshed.
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = s.solverIterations;
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.04f;
    info.m_erp = 0.2f;
    info.m_erp2 = s.overlapCorrection;
    gDeactivationTime = s.sleepDelay;
    for (engine::SceneObject* o : rt.AllObjects()) {
      if (o->isPrototype() || !o->activeInHierarchy()) continue;
      auto* collider = o->GetComponent<ph::Collider>();
      if (!collider || !collider->enabled() || collider->isTrigger) continue;
      btCollisionShape* shape = Shape(*collider, o->transform().lossyScale());
      if (!shape) continue;
      const engine::Transform& t = o->transform();
      const common::Quaternion q = t.rotation();
      const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.position()));
      auto* body = o->GetComponent<ph::RigidBody>();
      if (!body) {
        auto fixed = std::make_unique<btCollisionObject>();
        fixed->setCollisionShape(shape);
        fixed->setWorldTransform(pose);
        fixed->setFriction(s.friction);
        world.addCollisionObject(fixed.get(), kStatic, kDynamic);
        // As the physics layer has it: a static collider is never tested against sleepers.
        fixed->setActivationState(ISLAND_SLEEPING);
        objects.push_back(std::move(fixed));
        continue;
      }
      btRigidBody* b = AddBody(shape, body->mass, pose, btVector3(0, 0, 0), body->isKinematic);
      b->setDamping(1.0f - std::exp(-body->drag), 1.0f - std::exp(-body->angularDrag));
      // Held and free bodies alike start as the game's first step left them: a wall and its
      // pieces at rest sleep.
      if (body->IsSleeping()) b->setActivationState(ISLAND_SLEEPING);
      byObject[o->creationOrder()] = {b, body->mass};
    }
  }
  ~RawSandbox() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  btCollisionShape* Shape(const ph::Collider& c, Vector3 scale) {
    const ph::ShapeDesc d = c.shape();
    std::unique_ptr<btCollisionShape> shape;
    switch (d.kind) {
      case ph::ShapeKind::Box:
        shape = std::make_unique<btBoxShape>(btVector3(d.size.x * scale.x, d.size.y * scale.y, d.size.z * scale.z) * 0.5f);
        break;
      case ph::ShapeKind::Sphere:
        shape = std::make_unique<btSphereShape>(d.radius * std::fabs(scale.x));
        break;
      case ph::ShapeKind::ConvexMesh: {
        if (!d.points || d.points->empty()) return nullptr;
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& p : *d.points) hull->addPoint(btVector3(p.x * scale.x, p.y * scale.y, p.z * scale.z), false);
        hull->recalcLocalAabb();
        shape = std::move(hull);
        break;
      }
      default:
        return nullptr;
    }
    shapes.push_back(std::move(shape));
    return shapes.back().get();
  }

  // The physics layer's collision groups: held (kinematic) bodies meet only free ones.
  static constexpr int kDynamic = 1, kStatic = 2, kKinematic = 4, kTrigger = 16, kMover = 32;

  btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose, const btVector3& velocity,
                       bool held = false) {
    const ph::PhysicsSettings s;
    btVector3 inertia(0, 0, 0);
    if (!held) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(held ? 0.0f : mass, nullptr, shape, inertia);
    ci.m_friction = s.friction;
    ci.m_restitution = s.restitution;
    ci.m_linearSleepingThreshold = s.sleepLinearSpeed;
    ci.m_angularSleepingThreshold = s.sleepAngularSpeed;
    ci.m_startWorldTransform = pose;
    auto body = std::make_unique<btRigidBody>(ci);
    btRigidBody* b = body.get();
    b->setLinearVelocity(velocity);
    if (held)
      b->setCollisionFlags((b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                           ~btCollisionObject::CF_STATIC_OBJECT);
    Join(b, held);
    objects.push_back(std::move(body));
    return b;
  }

  // Into the world with the groups of its kind.
  void Join(btRigidBody* b, bool held) {
    if (held) world.addRigidBody(b, kKinematic, kDynamic | kTrigger);
    else world.addRigidBody(b, kDynamic, kDynamic | kStatic | kKinematic | kTrigger | kMover);
  }

  void Throw(Vector3 from, Vector3 forward, double now) {
    btRigidBody* b = AddBody(&ballShape, 1.0f, btTransform(btQuaternion::getIdentity(), Bt(from + forward)),
                             Bt(forward * kThrowSpeed));
    balls.push_back({b, now + kBallLife});
  }

  // As the physics layer turns a body: out of the world, the new mass and flags, back in with
  // the groups of its kind; frozen at rest it stays asleep, released it wakes.
  void Turn(const ph::PhysicsWorld::KindChange& change) {
    auto it = byObject.find(change.object);
    if (it == byObject.end()) return;
    btRigidBody* b = it->second.body;
    if (change.removed) {
      world.removeRigidBody(b);
      byObject.erase(it);
      return;
    }
    const bool held = (b->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    if (held == change.kinematic) return;
    const bool restsFrozen = change.kinematic && b->getActivationState() == ISLAND_SLEEPING;
    world.removeRigidBody(b);
    if (change.kinematic) {
      b->setMassProps(0.0f, btVector3(0, 0, 0));
      b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      b->setLinearVelocity(btVector3(0, 0, 0));
      b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
      btVector3 inertia(0, 0, 0);
      b->getCollisionShape()->calculateLocalInertia(it->second.mass, inertia);
      b->setMassProps(it->second.mass, inertia);
      b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    Join(b, change.kinematic);
    b->updateInertiaTensor();
    b->clearForces();
    b->forceActivationState(restsFrozen ? ISLAND_SLEEPING : ACTIVE_TAG);
    b->setDeactivationTime(0);
    b->setInterpolationWorldTransform(b->getWorldTransform());
  }

  void RemoveDueBalls(double now) {
    for (std::size_t i = 0; i < balls.size();) {
      if (balls[i].removeAt > now) {
        ++i;
        continue;
      }
      world.removeRigidBody(balls[i].body);
      for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->get() == balls[i].body) {
          objects.erase(it);
          break;
        }
      balls.erase(balls.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  // The rays the game cast, on this world as it stands: nearest-hit rays as Bullet's own
  // closest-hit callback casts them, every-hit rays with its all-hits callback (a fresh one per
  // ray, as a plain caller writes it). The game's rays never report a collider they start in;
  // neither does Bullet's, so neither side tests less than the other.
  int Cast(const ph::PhysicsWorld::CastRay& r) {
    const btVector3 from = Bt(r.from), to = Bt(r.to);
    if (r.everyHit) {
      btCollisionWorld::AllHitsRayResultCallback cb(from, to);
      world.rayTest(from, to, cb);
      return cb.m_collisionObjects.size();
    }
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    world.rayTest(from, to, cb);
    return cb.hasHit() ? 1 : 0;
  }
};

// The baseline's frames: the same throws and steps, and before each step and at the end of each
// frame the game's changes of kind and rays that had come by then. The game steps its first step in the timed
// frames, the baseline before them (to read the sleep state it gives), so the two cast their
// rays one step apart in the simulation but at the same point of the frames.
// What the game did to its world by a given step, replayed in order. A class of its own, not a
// lambda inside PlayRawFrames: callgrind's --toggle-collect='*PlayRawFrames*' would match the
// lambda's name too and switch collection off inside it.
struct GameEvents {
  std::size_t nextRay = 0, nextKind = 0;
  int hits = 0;
  void CatchUp(RawSandbox& raw, uint64_t steps) {
    for (; nextKind < gGameKinds.size() && gGameKinds[nextKind].afterSteps - gGameRaysFirstStep <= steps; ++nextKind)
      raw.Turn(gGameKinds[nextKind]);
    for (; nextRay < gGameRays.size() && gGameRays[nextRay].afterSteps - gGameRaysFirstStep <= steps; ++nextRay)
      hits += raw.Cast(gGameRays[nextRay]);
  }
};

__attribute__((noinline)) int PlayRawFrames(RawSandbox& raw, const std::vector<Vector3>& aims, Vector3 forward) {
  GameEvents due;
  uint64_t steps = 0;
  double now = 0, accumulated = 0;
  for (int f = 0; f < kFrames; ++f) {
    if (f % kFramesPerThrow == 0) raw.Throw(aims[static_cast<std::size_t>(f / kFramesPerThrow)], forward, now);
    accumulated += kFrameSeconds;
    while (accumulated >= kStepSeconds - 1e-6) {
      due.CatchUp(raw, steps);
      raw.world.stepSimulation(kStep, 0, kStep);
      ++steps;
      accumulated -= kStepSeconds;
    }
    now += kFrameSeconds;
    raw.RemoveDueBalls(now);
    due.CatchUp(raw, steps);
  }
  return due.hits;
}

void BM_RawBulletSandbox(benchmark::State& state) {
  int sink = 0;
  if (!gGameRaysRecorded) RecordGameRays(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = LoadedSandbox(state);
    if (!rt) return;
    engine::SceneObject* camera = Thrower(*rt);
    const Vector3 forward = camera->transform().forward();
    std::vector<Vector3> aims;
    for (int i = 0; i * kFramesPerThrow < kFrames; ++i) aims.push_back(AimFrom(*camera, i));
    // The sleep state the game's first step gives the scene.
    rt->Service<ph::PhysicsWorld>()->Simulate(kStep);
    auto raw = std::make_unique<RawSandbox>(*rt);
    rt.reset();
    state.ResumeTiming();
    const auto start = Clock::now();
    sink += PlayRawFrames(*raw, aims, forward);
    gRawSeconds.push_back(Since(start));
    state.PauseTiming();
    raw.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  state.counters["rays"] = static_cast<double>(gGameRays.size());
  state.counters["kind_changes"] = static_cast<double>(gGameKinds.size());
  state.counters["every_hit_rays"] = static_cast<double>(
      std::count_if(gGameRays.begin(), gGameRays.end(), [](const ph::PhysicsWorld::CastRay& r) { return r.everyHit; }));
  state.SetItemsProcessed(state.iterations() * kFrames);
}

// --- 2. the fade storm ------------------------------------------------------------

constexpr int kStormPieces = 1000;
constexpr int kStormWarmFrames = 600;  // ten seconds: the first routines come due
constexpr int kStormTimedFrames = 300;

// 1,000 pieces on a grid facing the same way, each with a post of its own right behind it and
// nothing else along its backward axis: a free post breaks its piece in the first frame, a held
// one leaves it casting its ray every frame.
std::unique_ptr<engine::Runtime> StormScene(bool broken) {
  auto rt = GameRuntime();
  rt->Service<ph::PhysicsWorld>()->SetGravity({0, 0, 0});
  auto material = std::make_shared<engine::render::Material>();
  material->SetColour({0.8f, 0.7f, 0.6f, 1.0f});
  const int perRow = 40;
  for (int i = 0; i < kStormPieces; ++i) {
    const float x = static_cast<float>(i % perRow) * 1.5f, y = static_cast<float>(i / perRow) * 1.5f;
    engine::SceneObject* post = rt->CreateObject("Post");
    post->transform().SetPosition({x, y, -1.0f});
    post->AddComponent<ph::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    post->AddComponent<ph::RigidBody>()->SetKinematic(!broken);
    engine::SceneObject* piece = rt->CreateObject("Piece");
    piece->transform().SetPosition({x, y, 0.0f});
    piece->AddComponent<ph::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    piece->AddComponent<ph::RigidBody>();
    piece->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(material);
    piece->AddComponent<destruction::FragmentSplit>();
  }
  // The support check casts only while the world holds a free body; one beside the grid (behind
  // no piece, the world's bounds barely grown) keeps the held pieces casting, as they would
  // beside a wall that still moves.
  engine::SceneObject* loose = rt->CreateObject("Loose");
  loose->transform().SetPosition({-3.0f, 0.0f, 0.0f});
  loose->AddComponent<ph::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  loose->AddComponent<ph::RigidBody>();
  return rt;
}

int CountBroken(engine::Runtime& rt) {
  int n = 0;
  for (auto* f : rt.FindObjectsOfType<destruction::FragmentSplit>()) n += f->isBroken() ? 1 : 0;
  return n;
}

long gStormPeakKb = -1;

void FadeStorm(benchmark::State& state, bool broken) {
  int brokenCount = 0;
  double pending = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = StormScene(broken);
    for (int f = 0; f < kStormWarmFrames; ++f) rt->Tick(kFrame);
    brokenCount = CountBroken(*rt);
    state.ResumeTiming();
    for (int f = 0; f < kStormTimedFrames; ++f) rt->Tick(kFrame);
    state.PauseTiming();
    pending = static_cast<double>(rt->routines().pendingCount());
    if (broken) gStormPeakKb = PeakResidentKb();
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["broken_pieces"] = brokenCount;
  state.counters["pending_routines"] = pending;
  state.SetItemsProcessed(state.iterations() * kStormTimedFrames);
}

void BM_FadeStorm(benchmark::State& state) { FadeStorm(state, true); }
void BM_HeldPiecesCasting(benchmark::State& state) { FadeStorm(state, false); }

}  // namespace

// The machine is shared: five runs of each Sandbox side by default, a run of the game's frames
// then one of the baseline's, five times over, so that a busy stretch of the machine lands on
// both sides alike; each side is the median of its runs. SANDBOX_BENCH_RUNS=1 runs each once,
// for instruction counts under callgrind (see PlayGameFrames).
int Runs() {
  const char* runs = std::getenv("SANDBOX_BENCH_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 5;
}

int main(int argc, char** argv) {
  const int runs = Runs();
  // The storm first, so that the peak memory read after it is the storm's and not the Sandbox's.
  benchmark::RegisterBenchmark("BM_FadeStorm", BM_FadeStorm)->Unit(benchmark::kMillisecond)->Iterations(2);
  benchmark::RegisterBenchmark("BM_HeldPiecesCasting", BM_HeldPiecesCasting)->Unit(benchmark::kMillisecond)->Iterations(2);
  // The game's frames before the baseline's: their first run records the rays the baseline casts.
  for (int r = 0; r < runs; ++r) {
    const std::string run = "/run:" + std::to_string(r + 1);
    benchmark::RegisterBenchmark(("BM_SandboxFrames" + run).c_str(), BM_SandboxFrames)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark(("BM_RawBulletSandbox" + run).c_str(), BM_RawBulletSandbox)->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  benchmark::RegisterBenchmark("BM_SandboxFramesDrawn", BM_SandboxFramesDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);
  int rc = benchratio::RunWithRatios(argc, argv,
                                     {{"sandbox_frame_over_raw_bullet", "BM_SandboxFrames/run:*",
                                       "BM_RawBulletSandbox/run:*", 1.1},
                                      // Reported with the shares below; the software rasteriser sets it, so
                                      // its bound only catches a broken run.
                                      {"sandbox_drawn_frame_over_raw_bullet", "BM_SandboxFramesDrawn/iterations:1",
                                       "BM_RawBulletSandbox/run:*", 1000.0},
                                      {"fade_storm_over_held_pieces", "BM_FadeStorm/iterations:2",
                                       "BM_HeldPiecesCasting/iterations:2", 2.0}});
  const double drawn = MedianOf(gDrawnSeconds), undrawn = MedianOf(gUndrawnSeconds), bare = MedianOf(gRawSeconds);
  if (drawn > 0 && undrawn > 0 && bare > 0) {
    const double drawing = std::max(0.0, drawn - undrawn) / drawn;
    const double physics = bare / drawn;
    std::printf("share of the drawn Sandbox frame: drawing %.1f%%, physics and rays %.1f%%, game, UI and our layers %.1f%%\n",
                100.0 * drawing, 100.0 * physics, 100.0 * std::max(0.0, 1.0 - drawing - physics));
  }
  if (gStormPeakKb >= 0) {
    const double mb = static_cast<double>(gStormPeakKb) / 1024.0;
    std::printf("memory fade_storm_peak: %.1f MB (limit 200) %s\n", mb, mb <= 200.0 ? "ok" : "OVER");
  }
  return rc;
}
