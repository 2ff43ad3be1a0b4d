// The rewind history of 500 bodies at a fixed step of 0.0025 s (a window of 2,000 steps, so
// 2,001 samples each), against copying the same poses into and out of a preallocated array.
//
// Recording: each body's fixed-step update (the window from the step in force, dropping the
// oldest sample, reading the pose and inserting it at the front) against reading the same
// transforms into the next slot of a preallocated array of 2,001 poses per body, the layout a
// history has; the baseline leaves out the component's call, the window's computation and the
// ring's bookkeeping. Playback: each body's rewind step (taking the newest sample and setting
// the pose on the transform) against setting the same transforms from those arrays; the
// baseline leaves out the call and the ring's bookkeeping. Neither side steps physics.
// A second baseline keeps every body's pose of one step side by side in one shared array: it
// shows what the per-body layout itself costs (the slots a step touches lie in 500 blocks, not
// in one run of memory), which no per-body history can avoid; its limit is only a guard.
// Memory: the bytes the histories hold against 2,001 poses per body.
#include <cstdio>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "time/TimeBody1.h"
#include "time/TimeTypes.h"

namespace {

constexpr int kBodies = 500;
constexpr float kStep = 0.0025f;
constexpr std::size_t kSamples = 2001;

engine::RuntimeOptions Quiet() {
  engine::RuntimeOptions o;
  o.echoLog = false;
  o.contentDir = "/nonexistent";
  return o;
}

struct Lab {
  engine::Runtime rt{Quiet()};
  std::vector<timecontrol::TimeBody1*> bodies;
  std::vector<engine::Transform*> transforms;

  Lab() {
    timecontrol::RegisterTimeTypes(rt.types());
    rt.time().SetFixedDeltaTime(kStep);
    for (int i = 0; i < kBodies; ++i) {
      engine::SceneObject* o = rt.CreateObject("Crate");
      o->transform().SetPosition({static_cast<float>(i % 25), static_cast<float>(i / 25), 0});
      bodies.push_back(o->AddComponent<timecontrol::TimeBody1>());
      transforms.push_back(&o->transform());
    }
    rt.Tick(0.0f);  // starts them
  }
  // Every body one step along, so the poses recorded change.
  void Move(int k) {
    for (int i = 0; i < kBodies; ++i) transforms[static_cast<std::size_t>(i)]->SetPosition({static_cast<float>(i % 25), static_cast<float>(i / 25), 0.001f * static_cast<float>(k)});
  }
  void RecordAll() {
    for (auto* b : bodies) b->OnFixedStep();
  }
  void FillWindows() {
    for (std::size_t k = 0; k < kSamples + 5; ++k) {
      Move(static_cast<int>(k));
      RecordAll();
    }
  }
};

void BM_RecordStep(benchmark::State& state) {
  Lab lab;
  lab.FillWindows();
  for (auto _ : state) {
    lab.RecordAll();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_RecordBaselineSharedRow(benchmark::State& state) {
  Lab lab;
  std::vector<timecontrol::PointInTime> poses(kBodies * kSamples);
  std::size_t slot = 0;
  for (auto _ : state) {
    timecontrol::PointInTime* row = poses.data() + slot * kBodies;
    for (int i = 0; i < kBodies; ++i) {
      const engine::Transform& t = *lab.transforms[static_cast<std::size_t>(i)];
      row[i] = timecontrol::PointInTime(t.position(), t.rotation());
    }
    slot = slot + 1 == kSamples ? 0 : slot + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_RecordBaselineCopy(benchmark::State& state) {
  Lab lab;
  std::vector<std::vector<timecontrol::PointInTime>> poses(kBodies, std::vector<timecontrol::PointInTime>(kSamples));
  std::size_t slot = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBodies; ++i) {
      const engine::Transform& t = *lab.transforms[static_cast<std::size_t>(i)];
      poses[static_cast<std::size_t>(i)][slot] = timecontrol::PointInTime(t.position(), t.rotation());
    }
    slot = slot + 1 == kSamples ? 0 : slot + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_PlaybackStep(benchmark::State& state) {
  Lab lab;
  lab.FillWindows();
  for (auto* b : lab.bodies) b->StartRewind();
  std::size_t left = lab.bodies.front()->history().size();
  for (auto _ : state) {
    if (left == 0) {  // a fresh full window, every 2,001 steps
      state.PauseTiming();
      for (auto* b : lab.bodies) b->StopRewind();
      lab.FillWindows();
      for (auto* b : lab.bodies) b->StartRewind();
      left = lab.bodies.front()->history().size();
      state.ResumeTiming();
    }
    lab.RecordAll();  // rewinding: one sample back each
    --left;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_PlaybackBaselineSharedRow(benchmark::State& state) {
  Lab lab;
  std::vector<timecontrol::PointInTime> poses(kBodies * kSamples);
  for (std::size_t s = 0; s < kSamples; ++s)
    for (int i = 0; i < kBodies; ++i)
      poses[s * kBodies + static_cast<std::size_t>(i)] =
          timecontrol::PointInTime({static_cast<float>(i), 0, 0.001f * static_cast<float>(s)}, common::Quaternion::Identity());
  std::size_t slot = kSamples - 1;
  for (auto _ : state) {
    const timecontrol::PointInTime* row = poses.data() + slot * kBodies;
    for (int i = 0; i < kBodies; ++i) {
      engine::Transform& t = *lab.transforms[static_cast<std::size_t>(i)];
      t.SetPositionAndRotation(row[i].position, row[i].rotation);
    }
    slot = slot == 0 ? kSamples - 1 : slot - 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

void BM_PlaybackBaselineCopy(benchmark::State& state) {
  Lab lab;
  std::vector<std::vector<timecontrol::PointInTime>> poses(kBodies, std::vector<timecontrol::PointInTime>(kSamples));
  for (std::size_t s = 0; s < kSamples; ++s)
    for (int i = 0; i < kBodies; ++i)
      poses[static_cast<std::size_t>(i)][s] =
          timecontrol::PointInTime({static_cast<float>(i), 0, 0.001f * static_cast<float>(s)}, common::Quaternion::Identity());
  std::size_t slot = kSamples - 1;
  for (auto _ : state) {
    for (int i = 0; i < kBodies; ++i) {
      const timecontrol::PointInTime& p = poses[static_cast<std::size_t>(i)][slot];
      lab.transforms[static_cast<std::size_t>(i)]->SetPositionAndRotation(p.position, p.rotation);
    }
    slot = slot == 0 ? kSamples - 1 : slot - 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}

BENCHMARK(BM_RecordStep);
BENCHMARK(BM_RecordBaselineCopy);
BENCHMARK(BM_RecordBaselineSharedRow);
BENCHMARK(BM_PlaybackStep);
BENCHMARK(BM_PlaybackBaselineCopy);
BENCHMARK(BM_PlaybackBaselineSharedRow);

void PrintMemory() {
  Lab lab;
  lab.FillWindows();
  std::size_t held = 0;
  for (auto* b : lab.bodies) held += b->history().capacity() * sizeof(timecontrol::PointInTime) + sizeof(timecontrol::RewindHistory);
  const double own = static_cast<double>(kBodies) * static_cast<double>(kSamples) * sizeof(timecontrol::PointInTime);
  const double ratio = static_cast<double>(held) / own;
  std::printf("ratio history memory over the poses' own size: %.3f (limit 1.20) %s\n", ratio, ratio <= 1.2 ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  PrintMemory();
  return benchratio::RunWithRatios(argc, argv,
                                   {{"record step over a copy into preallocated arrays", "BM_RecordStep", "BM_RecordBaselineCopy", 1.5},
                                    {"playback step over the copy back", "BM_PlaybackStep", "BM_PlaybackBaselineCopy", 1.5},
                                    {"record step over one shared array (the layout's cost, for information)", "BM_RecordStep", "BM_RecordBaselineSharedRow", 3.0},
                                    {"playback step over one shared array (the layout's cost, for information)", "BM_PlaybackStep", "BM_PlaybackBaselineSharedRow", 3.0}}, /*repetitions=*/5);
}
