// Engine core costs against plain C++ doing the same work, in one run.
//
// The fade storm: 1,000 pieces each start one fade routine a frame (ten seconds of game time,
// then one step), timed over 300 frames once about 600,000 are pending, as broken pieces do.
// Baseline: the same pieces in the same runtime frames hand the same step to one loop, which
// keeps (due time, piece) in a queue and runs the due ones each frame. Both sides pay the frame
// and the per-piece hook; the baseline leaves out what a routine itself costs (its frame's
// allocation, suspending and resuming it, the scheduler's ordering of waits: the loop's queue
// is in due order by construction). No ray casts, bodies or drawing on either side.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace {

int gSink = 0;

class Piece : public engine::Component {
 public:
  void Step() { ++gSink; }
  // What a broken piece starts every frame: wait ten seconds of game time, then one step.
  engine::Routine FadeLater() {
    co_await engine::WaitSeconds{10.0f};
    Step();
  }
};

class Empty : public engine::Component {
 public:
  void OnFrame() override {}
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void OnFrame() {}
};
struct Plain : PlainBase {
  void OnFrame() override { benchmark::ClobberMemory(); }
};

struct DueStep;
using StepQueue = std::deque<DueStep>;

class StormPiece : public engine::Component {
 public:
  StepQueue* loop = nullptr;  // null: a routine of its own each frame
  void Step() { ++gSink; }
  engine::Routine FadeLater() {
    co_await engine::WaitSeconds{10.0f};
    Step();
  }
  void OnFrame() override;
};

struct DueStep {
  double due;
  StormPiece* piece;
};

void StormPiece::OnFrame() {
  if (loop) loop->push_back({runtime().time().time() + 10.0, this});
  else StartRoutine(FadeLater());
}

// The one loop of the baseline, created last so it runs after the pieces, as the scheduler's
// resumptions do.
class StepLoop : public engine::Component {
 public:
  StepQueue* queue = nullptr;
  void OnFrame() override {
    const double now = runtime().time().time();
    while (!queue->empty() && queue->front().due <= now) {
      queue->front().piece->Step();
      queue->pop_front();
    }
  }
};

engine::RuntimeOptions Quiet() {
  engine::RuntimeOptions o;
  o.echoLog = false;
  o.contentDir = "/nonexistent";
  return o;
}

// Creating and resuming one pending routine, a million pending at once.
void BM_RoutineCreateAndResume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt(Quiet());
  auto* piece = rt.CreateObject("Piece")->AddComponent<Piece>();
  rt.Tick(0.0f);
  double bytesPerPending = 0;
  for (auto _ : state) {
    std::size_t before = engine::detail::RoutineFramePoolBytesInUse();
    for (int i = 0; i < n; ++i) piece->StartRoutine(piece->FadeLater());
    // Frame bytes plus the scheduler's one pointer per wait.
    bytesPerPending = static_cast<double>(engine::detail::RoutineFramePoolBytesInUse() - before) / n + sizeof(void*);
    rt.routines().SetClocks(rt.routines().scaledNow() + 10.0, rt.routines().realNow());
    rt.routines().RunDue();
  }
  state.counters["bytes_per_pending"] = bytesPerPending;
  state.SetItemsProcessed(state.iterations() * n);
}

// The baseline: a heap-allocated std::function of the same operation, made, kept and called.
void BM_HeapFunctionCall(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt(Quiet());
  auto* piece = rt.CreateObject("Piece")->AddComponent<Piece>();
  std::vector<std::function<void()>> pending;
  pending.reserve(static_cast<std::size_t>(n));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // Three captured words are past libstdc++'s small-buffer size: this allocates.
      double due = 10.0 + i;
      int tag = i;
      pending.emplace_back([piece, due, tag] {
        if (due > 0 && tag >= 0) piece->Step();
      });
    }
    for (auto& f : pending) f();
    pending.clear();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

constexpr int kStormPieces = 1000;
constexpr int kStormWarmFrames = 600;  // ten seconds: the first fades come due
constexpr int kStormTimedFrames = 300;

void FadeStorm(benchmark::State& state, bool routines) {
  double pending = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<engine::Runtime>(Quiet());
    StepQueue queue;
    for (int i = 0; i < kStormPieces; ++i)
      rt->CreateObject("Piece")->AddComponent<StormPiece>()->loop = routines ? nullptr : &queue;
    if (!routines) rt->CreateObject("Loop")->AddComponent<StepLoop>()->queue = &queue;
    for (int f = 0; f < kStormWarmFrames; ++f) rt->Tick(1.0f / 60.0f);
    state.ResumeTiming();
    for (int f = 0; f < kStormTimedFrames; ++f) rt->Tick(1.0f / 60.0f);
    state.PauseTiming();
    pending = static_cast<double>(routines ? rt->routines().pendingCount() : queue.size());
    rt.reset();
    state.ResumeTiming();
  }
  state.counters["pending"] = pending;
  state.SetItemsProcessed(state.iterations() * kStormTimedFrames);
}
void BM_FadeStormRoutines(benchmark::State& state) { FadeStorm(state, true); }
void BM_FadeStormOneLoop(benchmark::State& state) { FadeStorm(state, false); }

constexpr int kComponents = 10000;

void BM_RuntimeFrameEmptyHooks(benchmark::State& state) {
  engine::Runtime rt(Quiet());
  for (int i = 0; i < kComponents; ++i) rt.CreateObject("E")->AddComponent<Empty>();
  rt.time().SetFixedDeltaTime(1000.0f);  // no fixed steps: the frame hooks alone
  rt.Tick(0.0f);
  for (auto _ : state) rt.Tick(1.0f / 60.0f);
}

// The baseline: a plain loop calling the same virtual hook on the same 10,000 components.
void BM_PlainVirtualLoop(benchmark::State& state) {
  engine::Runtime rt(Quiet());
  std::vector<engine::Component*> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(rt.CreateObject("E")->AddComponent<Empty>());
  for (auto _ : state)
    for (engine::Component* o : objects) o->OnFrame();
}

// The same loop over small objects packed by the allocator, for scale.
void BM_PlainVirtualLoopPacked(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(std::make_unique<Plain>());
  for (auto _ : state)
    for (auto& o : objects) o->OnFrame();
}

BENCHMARK(BM_RoutineCreateAndResume)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_HeapFunctionCall)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FadeStormRoutines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_FadeStormOneLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RuntimeFrameEmptyHooks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoopPacked)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"routine create+resume / heap std::function call", "BM_RoutineCreateAndResume/1000000/iterations:5",
        "BM_HeapFunctionCall/1000000/iterations:5", 2.0},
       {"fade storm: pending routines / the same steps from one loop", "BM_FadeStormRoutines/iterations:2",
        "BM_FadeStormOneLoop/iterations:2", 2.5},
       {"runtime frame of 10k empty hooks / plain virtual loop", "BM_RuntimeFrameEmptyHooks", "BM_PlainVirtualLoop", 2.0}}, /*repetitions=*/5);
}
