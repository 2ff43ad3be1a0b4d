// Engine core costs against plain C++ doing the same work, in one run.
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
BENCHMARK(BM_RuntimeFrameEmptyHooks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoopPacked)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"routine create+resume / heap std::function call", "BM_RoutineCreateAndResume/1000000/iterations:5",
        "BM_HeapFunctionCall/1000000/iterations:5", 2.0},
       {"runtime frame of 10k empty hooks / plain virtual loop", "BM_RuntimeFrameEmptyHooks", "BM_PlainVirtualLoop", 2.0}});
}
