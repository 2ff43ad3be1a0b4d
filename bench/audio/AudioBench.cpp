// Audio costs against baselines from the same run: what thousands of idle sound sources add to
// a frame, and what the occlusion step adds to the ray cast it is built on.
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "destruction/DistanceEqualizer.h"
#include "destruction/SoundCollision.h"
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

// 100 speakers behind two walls, one physics step each iteration.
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
    for (int i = 0; i < 100; ++i) {
      engine::SceneObject* o = rt.CreateObject("Speaker");
      o->transform().SetPosition({static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) - 5.0f, 10.0f});
      speakers.push_back(o);
      if (!equalizers) continue;
      o->AddComponent<engine::audio::AudioSource>()->SetPlayOnAwake(false);
      o->AddComponent<engine::audio::AudioLowPassFilter>();
      o->AddComponent<destruction::DistanceEqualizer>()->Debugging = debugging;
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
// The same step with the 100 ray casts done by hand and nothing else.
void BM_RayCastsAlone(benchmark::State& state) {
  OcclusionScene scene(false, false);
  std::size_t hits = 0;
  for (auto _ : state) {
    scene.rt.Tick(scene.rt.time().fixedDeltaTime());
    for (engine::SceneObject* o : scene.speakers) {
      const common::Vector3 p = o->transform().position();
      hits += scene.world->RaycastAll(p, (common::Vector3{} - p).Normalized(), p.Magnitude()).size();
    }
  }
  benchmark::DoNotOptimize(hits);
}

// A wall of 112 frozen bricks (the Sandbox's count) seen from 16 units, one physics step per
// iteration: every brick with the impact-sound kit the brick template carries (source, filter,
// impact sound, equalizer) against the bare wall.
void WallStep(benchmark::State& state, bool withSounds) {
  engine::Runtime rt(Quiet());
  engine::physics::InstallPhysics(rt);
  engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
  engine::SceneObject* ears = rt.CreateObject("Listener");
  ears->transform().SetPosition({0, 5, -12});
  ears->AddComponent<engine::audio::AudioListener>();
  for (int row = 0; row < 14; ++row)
    for (int column = 0; column < 8; ++column) {
      engine::SceneObject* b = rt.CreateObject("Brick");
      b->transform().SetPosition({static_cast<float>(column) * 1.002f - 3.5f, 0.252f + static_cast<float>(row) * 0.502f, 4});
      auto* box = b->AddComponent<engine::physics::BoxCollider>();
      box->size = {1, 0.5f, 0.5f};
      box->ApplyChanges();
      b->AddComponent<engine::physics::RigidBody>()->SetKinematic(true);  // frozen, as the wall kit holds them
      if (!withSounds) continue;
      auto* source = b->AddComponent<engine::audio::AudioSource>();
      source->SetPlayOnAwake(false);
      source->SetSpatialBlend(1.0f);
      b->AddComponent<engine::audio::AudioLowPassFilter>();
      b->AddComponent<destruction::SoundCollision>();
      b->AddComponent<destruction::DistanceEqualizer>()->Debugging = false;
    }
  rt.Tick(rt.time().fixedDeltaTime());
  for (auto _ : state) rt.Tick(rt.time().fixedDeltaTime());
}
void BM_WallStepWithImpactSounds(benchmark::State& state) { WallStep(state, true); }
void BM_WallStepBare(benchmark::State& state) { WallStep(state, false); }

}  // namespace

BENCHMARK(BM_WallStepWithImpactSounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WallStepBare)->Unit(benchmark::kMicrosecond);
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
       {"wall_step_with_impact_sounds_vs_bare", "BM_WallStepWithImpactSounds", "BM_WallStepBare", 4.0}});
}
