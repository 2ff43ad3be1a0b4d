// Audio costs against baselines from the same run: what thousands of idle sound sources add to
// a frame, what the occlusion step adds to the ray cast it is built on, what the impact-sound kit
// adds to a brick wall, still and struck, and what held pieces' support check adds (each
// baseline says what it leaves out). On a busy machine the wall times wander; callgrind's
// instruction counts of RunWallSteps (--toggle-collect) hold still.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "destruction/BodyActivation.h"
#include "destruction/DWGPhysicsCheck.h"
#include "destruction/DistanceEqualizer.h"
#include "destruction/FragmentSplit.h"
#include "destruction/SoundCollision.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace {

engine::RuntimeOptions Quiet() {
  engine::RuntimeOptions o;
  o.echoLog = false;
  o.contentDir = "/nonexistent";
  return o;
}

constexpr int kPieces = 2000;

// A frame of a scene of 2000 pieces, each with an idle sound source (as impact-sound bricks
// carry), against the same pieces without one.
void FrameOfPieces(benchmark::State& state, bool withSources) {
  engine::Runtime rt(Quiet());
  engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
  for (int i = 0; i < kPieces; ++i) {
    engine::SceneObject* o = rt.CreateObject("Piece");
    if (withSources) o->AddComponent<engine::audio::AudioSource>()->SetPlayOnAwake(false);
  }
  rt.Tick(1.0f / 60.0f);
  for (auto _ : state) rt.Tick(1.0f / 60.0f);
}
void BM_FrameWithIdleSources(benchmark::State& state) { FrameOfPieces(state, true); }
void BM_FrameWithoutSources(benchmark::State& state) { FrameOfPieces(state, false); }

std::shared_ptr<engine::audio::AudioClip> Tone(float seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * 22050.0f));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.3f);
  return engine::audio::AudioClip::FromSamples("tone", samples, 1, 22050);
}

// 100 speakers behind two walls, each playing a loop (a silent source counts no walls), one
// physics step each iteration.
struct OcclusionScene {
  engine::Runtime rt{Quiet()};
  engine::physics::PhysicsWorld* world = nullptr;
  std::vector<engine::SceneObject*> speakers;

  explicit OcclusionScene(bool equalizers, bool debugging) {
    world = &engine::physics::InstallPhysics(rt);
    engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    rt.CreateObject("Listener")->AddComponent<engine::audio::AudioListener>();
    for (float z : {3.0f, 6.0f}) {
      engine::SceneObject* w = rt.CreateObject("Wall");
      w->transform().SetPosition({0, 0, z});
      auto* box = w->AddComponent<engine::physics::BoxCollider>();
      box->size = {200, 200, 0.3f};
      box->ApplyChanges();
    }
    auto loop = Tone(1.0f);
    for (int i = 0; i < 100; ++i) {
      engine::SceneObject* o = rt.CreateObject("Speaker");
      o->transform().SetPosition({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 10.0f});
      speakers.push_back(o);
      auto* source = o->AddComponent<engine::audio::AudioSource>();
      source->SetPlayOnAwake(false);
      source->SetClip(loop);
      source->SetLoop(true);
      source->Play();
      o->AddComponent<engine::audio::AudioLowPassFilter>();
      if (equalizers) o->AddComponent<destruction::DistanceEqualizer>()->Debugging = debugging;
    }
    rt.Tick(rt.time().fixedDeltaTime());
  }
};

void BM_OcclusionStep(benchmark::State& state) {
  OcclusionScene scene(true, false);
  for (auto _ : state) scene.rt.Tick(scene.rt.time().fixedDeltaTime());
}
void BM_OcclusionStepWithDebugLines(benchmark::State& state) {
  OcclusionScene scene(true, true);
  for (auto _ : state) scene.rt.Tick(scene.rt.time().fixedDeltaTime());
}
// The same step with the same sources playing and the 100 ray casts done by hand into one kept
// list; it leaves out the volume and cut-off arithmetic and the equalizers' hooks.
void BM_RayCastsAlone(benchmark::State& state) {
  OcclusionScene scene(false, false);
  std::vector<engine::physics::RaycastHit> hits;
  std::size_t walls = 0;
  for (auto _ : state) {
    scene.rt.Tick(scene.rt.time().fixedDeltaTime());
    for (engine::SceneObject* o : scene.speakers) {
      const common::Vector3 p = o->transform().position();
      scene.world->RaycastAll(hits, p, (common::Vector3{} - p).Normalized(), p.Magnitude());
      walls += hits.size();
    }
  }
  benchmark::DoNotOptimize(walls);
}

// The Sandbox's first wall as it stands: 14 rows of 8 bricks laid on the ground, every brick with
// its body and rest check (frozen after two seconds of rest), seen from the camera's place.
// `Kit` adds what the brick template carries for impact sounds: source, low-pass filter,
// impact sound and equalizer. Both sides settle the same way, so they start each measurement
// with the same bodies in the same sleep and frozen state; the bare side leaves out exactly the
// kit (its components, hooks, wall counts and the voices of the sounds it plays).
enum class Kit { None, Lean, CountingEveryStep };

struct SandboxWall {
  engine::Runtime rt{Quiet()};

  explicit SandboxWall(Kit kit) {
    engine::physics::InstallPhysics(rt);
    engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
    destruction::DistanceEqualizer::SetCountEverySilentStep(kit == Kit::CountingEveryStep);
    engine::SceneObject* ground = rt.CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* floor = ground->AddComponent<engine::physics::BoxCollider>();
    floor->size = {60, 1, 60};
    floor->ApplyChanges();
    engine::SceneObject* ears = rt.CreateObject("Listener");
    ears->transform().SetPosition({0, 5, -12});
    ears->AddComponent<engine::audio::AudioListener>();
    auto impact = Tone(0.4f);
    for (int row = 0; row < 14; ++row)
      for (int column = 0; column < 8; ++column) {
        engine::SceneObject* b = rt.CreateObject("Brick");
        b->transform().SetPosition({static_cast<float>(column) * 1.002f - 3.5f, 0.25f + static_cast<float>(row) * 0.5f, 4});
        auto* box = b->AddComponent<engine::physics::BoxCollider>();
        box->size = {1, 0.5f, 0.5f};
        box->ApplyChanges();
        b->AddComponent<engine::physics::RigidBody>()->SetMass(0.1f);
        b->AddComponent<destruction::DWGPhysicsCheck>();
        if (kit == Kit::None) continue;
        auto* source = b->AddComponent<engine::audio::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetSpatialBlend(1.0f);
        source->SetMinDistance(5.0f);
        source->SetMaxDistance(80.0f);
        b->AddComponent<engine::audio::AudioLowPassFilter>();
        b->AddComponent<destruction::SoundCollision>()->impact = impact;
        b->AddComponent<destruction::DistanceEqualizer>()->Debugging = false;
      }
    // More than two seconds of rest: every brick frozen.
    for (int i = 0; i < 150; ++i) Step();
  }
  ~SandboxWall() { destruction::DistanceEqualizer::SetCountEverySilentStep(false); }

  void Step() { rt.Tick(rt.time().fixedDeltaTime()); }

  // A thrown ball at 22 units per second and, as it meets the wall, its burst: the bricks within
  // two units set free and flung apart at 25.
  void Strike() {
    engine::SceneObject* ball = rt.CreateObject("Ball");
    ball->SetLayer(1);
    ball->transform().SetPosition({-0.4f, 2.3f, 1.0f});
    ball->AddComponent<engine::physics::SphereCollider>()->radius = 0.3f;
    auto* body = ball->AddComponent<engine::physics::RigidBody>();
    body->SetMass(2.0f);
    body->SetVelocity({0, 0, 22});
    for (int i = 0; i < 5; ++i) Step();
    engine::SceneObject* burst = rt.CreateObject("Burst");
    burst->transform().SetPosition({-0.4f, 2.3f, 3.6f});
    auto* apart = burst->AddComponent<destruction::BreakApart>();
    apart->layers = common::LayerMask::Of(0);
    apart->radius = 2.0f;
    apart->speed = 25.0f;
  }
};

// Kept out of line so that callgrind can count just these steps (--toggle-collect).
[[gnu::noinline]] void RunWallSteps(SandboxWall& wall, int steps) {
  for (int i = 0; i < steps; ++i) wall.Step();
}

// The wall at rest, frozen: one step per iteration.
void StillWall(benchmark::State& state, Kit kit) {
  SandboxWall wall(kit);
  for (auto _ : state) RunWallSteps(wall, 1);
}
void BM_StillWallWithImpactSounds(benchmark::State& state) { StillWall(state, Kit::Lean); }
void BM_StillWallBare(benchmark::State& state) { StillWall(state, Kit::None); }

// The wall struck: each iteration builds and settles a fresh wall (not timed), strikes it, and
// times the next 200 steps (four seconds: the blow, the burst, the fall and the settling).
void StruckWall(benchmark::State& state, Kit kit) {
  for (auto _ : state) {
    state.PauseTiming();
    auto wall = std::make_unique<SandboxWall>(kit);
    wall->Strike();
    state.ResumeTiming();
    RunWallSteps(*wall, 200);
    state.PauseTiming();
    wall.reset();
    state.ResumeTiming();
  }
}
void BM_StruckWallWithImpactSounds(benchmark::State& state) { StruckWall(state, Kit::Lean); }
void BM_StruckWallCountingEveryStep(benchmark::State& state) { StruckWall(state, Kit::CountingEveryStep); }
void BM_StruckWallBare(benchmark::State& state) { StruckWall(state, Kit::None); }

// Held pre-cut pieces (a crate's worth, 64) standing behind the frozen wall and looking at it,
// one frame per iteration. With nothing free in the world, the support check has nothing to
// find; the baseline is the same pieces held (kinematic) without the check, so it leaves out
// exactly the check's hooks and rays.
enum class Support { None, Check, RayEveryCheck };

void HeldPieces(benchmark::State& state, Support support) {
  SandboxWall wall(Kit::None);
  destruction::FragmentSplit::SetRayEveryCheck(support == Support::RayEveryCheck);
  for (int i = 0; i < 64; ++i) {
    engine::SceneObject* p = wall.rt.CreateObject("Piece");
    p->transform().SetPosition({static_cast<float>(i % 8) * 0.5f - 2.0f, 0.3f + static_cast<float>(i / 8) * 0.5f, 6});
    auto* box = p->AddComponent<engine::physics::BoxCollider>();
    box->size = {0.45f, 0.45f, 0.45f};
    box->ApplyChanges();
    auto* body = p->AddComponent<engine::physics::RigidBody>();
    if (support == Support::None) body->SetKinematic(true);
    else p->AddComponent<destruction::FragmentSplit>();
  }
  wall.Step();
  for (auto _ : state) RunWallSteps(wall, 1);
  destruction::FragmentSplit::SetRayEveryCheck(false);
}
void BM_HeldPiecesWithSupportCheck(benchmark::State& state) { HeldPieces(state, Support::Check); }
void BM_HeldPiecesRayEveryCheck(benchmark::State& state) { HeldPieces(state, Support::RayEveryCheck); }
void BM_HeldPiecesWithoutCheck(benchmark::State& state) { HeldPieces(state, Support::None); }

}  // namespace

BENCHMARK(BM_HeldPiecesWithSupportCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldPiecesRayEveryCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldPiecesWithoutCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StruckWallWithImpactSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StruckWallCountingEveryStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StruckWallBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillWallWithImpactSounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StillWallBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithIdleSources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutSources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OcclusionStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OcclusionStepWithDebugLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RayCastsAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"frame_with_2000_idle_sources_vs_without", "BM_FrameWithIdleSources", "BM_FrameWithoutSources", 1.5},
       {"occlusion_step_vs_ray_casts_alone", "BM_OcclusionStep", "BM_RayCastsAlone", 1.5},
       {"occlusion_debug_lines_vs_without", "BM_OcclusionStepWithDebugLines", "BM_OcclusionStep", 2.0},
       {"struck_wall_with_impact_sounds_vs_bare", "BM_StruckWallWithImpactSounds", "BM_StruckWallBare", 1.5},
       {"struck_wall_counting_every_silent_step_vs_bare", "BM_StruckWallCountingEveryStep", "BM_StruckWallBare", 4.0},
       {"still_wall_with_impact_sounds_vs_bare", "BM_StillWallWithImpactSounds", "BM_StillWallBare", 1.5},
       {"held_pieces_support_check_vs_without", "BM_HeldPiecesWithSupportCheck", "BM_HeldPiecesWithoutCheck", 1.1},
       {"held_pieces_ray_every_check_vs_without", "BM_HeldPiecesRayEveryCheck", "BM_HeldPiecesWithoutCheck", 4.0}});
}
