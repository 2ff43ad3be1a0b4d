// A wall of 2,000 bricks, each with its own mesh as the wall kit builds them, drawn offscreen.
// Ratios, each the median of five runs against a baseline measured in the same run:
// - against the ideal (IdealWall.h): one instanced draw per mesh kind in each pass from
//   instances uploaded once, no per-frame CPU work of ours. What that baseline leaves out is
//   listed there (the runtime's frame, the scene target's resolve and composite pass, material
//   uniforms: fixed costs that do not grow with the bricks);
// - against one draw per brick (what batching saves);
// - today's drawing (batches kept, same-shaped bricks instanced as one kind) against merging
//   every brick into batches rebuilt every frame (same pixels).
// Frame times include the software driver's work, which no side can avoid, so they understate
// our own share; the instruction counts from the callgrind mode below show it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "IdealWall.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine::render;

namespace {

int g_drawCalls[2] = {0, 0};
// What a wall of 2,000 bricks may cost in draw calls per frame, every pass included.
constexpr int kDrawCallTarget = 20;

struct WallScene {
  WallScene() {
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.captureLog = false;
    const char* dir = std::getenv("SANDBOX_CONTENT_DIR");
    o.contentDir = dir ? dir : "";
    rt = std::make_unique<engine::Runtime>(o);
    RegisterRenderTypes(rt->types());
    RenderOptions ro;
    ro.width = 640;
    ro.height = 360;
    renderer = &InstallRenderer(*rt, RenderMode::Offscreen, ro);
    auto brickMat = std::make_shared<Material>();
    brickMat->SetColour({0.7f, 0.35f, 0.2f, 1});
    auto groundMat = std::make_shared<Material>();
    groundMat->SetColour({0.5f, 0.5f, 0.5f, 1});
    engine::SceneObject* ground = rt->CreateObject("Ground");
    ground->transform().SetLocalScale({40, 1, 40});
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMat);
    for (int i = 0; i < 2000; ++i) {
      engine::SceneObject* b = rt->CreateObject("Brick");
      b->transform().SetPosition(
          {static_cast<float>(i % 50) * 0.42f - 10.0f, 0.1f + static_cast<float>(i / 50) * 0.2f, 4.0f});
      auto mesh = Mesh::CreateBox({0.4f, 0.18f, 0.2f});
      b->AddComponent<MeshFilter>()->mesh = mesh;
      b->AddComponent<MeshRenderer>()->SetSharedMaterial(brickMat);
      bricks.push_back(b);
    }
    engine::SceneObject* cam = rt->CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 4, -22});
    cam->transform().LookAt({0, 4, 4});
    cam->AddComponent<Camera>();
    engine::SceneObject* sun = rt->CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    auto* l = sun->AddComponent<Light>();
    l->lightType = LightType::Directional;
    l->shadows = LightShadows::Soft;
  }
  // Moves the first `count` bricks a little, as falling bricks move every frame.
  void Nudge(int count, int frame) {
    for (int i = 0; i < count && i < static_cast<int>(bricks.size()); ++i) {
      engine::Transform& t = bricks[static_cast<std::size_t>(i)]->transform();
      common::Vector3 p = t.position();
      p.y += (frame % 2 ? -0.001f : 0.001f);
      t.SetPosition(p);
    }
  }
  std::unique_ptr<engine::Runtime> rt;
  Renderer* renderer = nullptr;
  std::vector<engine::SceneObject*> bricks;
};

void BM_BrickWallFrame(benchmark::State& state) {
  WallScene scene;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  bool batched = state.range(0) != 0;
  scene.renderer->SetBatching(batched);
  scene.renderer->SetKeepBatches(state.range(0) != 2);
  scene.rt->Tick(1.0f / 60.0f);  // uploads happen here, not in the timed frames
  for (auto _ : state) scene.rt->Tick(1.0f / 60.0f);
  const DrawStats& s = scene.renderer->lastFrameStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["objects"] = s.objects;
  state.counters["batchRebuilds"] = s.batchRebuilds;
  if (state.range(0) != 2) g_drawCalls[batched ? 1 : 0] = s.drawCalls;
}
// batched:2 groups by mesh object and rebuilds every merged batch every frame, as the renderer
// did before it kept batches and drew same-shaped meshes as one kind: the same pixels.
BENCHMARK(BM_BrickWallFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("batched")->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

int g_idealDrawCalls = 0;

// The same wall drawn the ideal way, after one frame of the renderer's has made the context.
void BM_IdealWallFrame(benchmark::State& state) {
  WallScene scene;
  idealwall::IdealWall ideal;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  scene.rt->Tick(1.0f / 60.0f);
  if (!ideal.Build(*scene.renderer)) {
    state.SkipWithError("the scene has no camera or sun");
    return;
  }
  ideal.Frame();
  for (auto _ : state) ideal.Frame();
  g_idealDrawCalls = ideal.drawCalls();
}
BENCHMARK(BM_IdealWallFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

int g_fadingDrawCalls = 0;
constexpr int kFadingDrawCallTarget = 10;

// 1,000 broken pieces, each with its own mesh and, once fading, its own material copy (as the
// pieces take one on their first fade step) at its own alpha. The baseline draws each piece on
// its own; neither side has shadows' or the driver's costs removed.
void BM_FadingPieces(benchmark::State& state) {
  WallScene scene;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  auto fading = std::make_shared<Material>(Shader::Find("Lit/Transparent"));
  fading->SetColour({0.7f, 0.35f, 0.2f, 1});
  for (std::size_t i = 0; i < scene.bricks.size(); ++i) {
    engine::SceneObject* b = scene.bricks[i];
    if (i >= 1000) {
      scene.rt->Destroy(b);
      continue;
    }
    auto mesh = Mesh::CreateBox({0.3f + 0.0001f * static_cast<float>(i), 0.18f, 0.2f});  // every piece its own shape
    b->GetComponent<MeshFilter>()->mesh = mesh;
    auto* r = b->GetComponent<MeshRenderer>();
    r->SetSharedMaterial(fading);
    r->material()->SetColour({0.7f, 0.35f, 0.2f, 0.2f + 0.7f * static_cast<float>(i % 10) / 10.0f});
  }
  scene.bricks.resize(1000);
  bool batched = state.range(0) != 0;
  scene.renderer->SetBatching(batched);
  scene.rt->Tick(1.0f / 60.0f);
  scene.rt->Tick(1.0f / 60.0f);
  for (auto _ : state) scene.rt->Tick(1.0f / 60.0f);
  const DrawStats& s = scene.renderer->lastFrameStats();
  state.counters["drawCalls"] = s.drawCalls;
  if (batched) g_fadingDrawCalls = s.drawCalls;
}
BENCHMARK(BM_FadingPieces)->Arg(0)->Arg(1)->ArgName("batched")->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the median real time of each repeated benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  std::map<std::string, double> medianNs;  // by the benchmark's name and arguments
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medianNs[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] = r.GetAdjustedRealTime();
  }
};

struct Ratio {
  const char* name;
  const char* measured;
  const char* baseline;
  double limit;
};

}  // namespace

// Instruction counts on a busy machine: with SANDBOX_BENCH_FRAMES=N (and SANDBOX_BENCH_MODE 0, 1
// or 2 as the benchmark's argument, 3 for the ideal) the binary draws N frames after five
// warm-up frames and exits, so callgrind --toggle-collect='*Measured*Frames*' counts only those frames (the driver's
// shader compiler, libLLVM, may still run in them now and then: leave its share out).
// SANDBOX_BENCH_MOVING=M moves M bricks every frame.
[[gnu::noinline]] void MeasuredFrames(WallScene& scene, int frames, int moving) {
  for (int i = 0; i < frames; ++i) {
    scene.Nudge(moving, i);
    scene.rt->Tick(1.0f / 60.0f);
  }
}

[[gnu::noinline]] void MeasuredIdealFrames(idealwall::IdealWall& ideal, int frames) {
  for (int i = 0; i < frames; ++i) ideal.Frame();
}

int main(int argc, char** argv) {
  if (const char* n = std::getenv("SANDBOX_BENCH_FRAMES")) {
    const char* m = std::getenv("SANDBOX_BENCH_MODE");
    int mode = m ? std::atoi(m) : 1;
    WallScene scene;
    scene.renderer->SetBatching(mode != 0);
    scene.renderer->SetKeepBatches(mode != 2);
    // A few frames first, so the driver has compiled every shader variant before counting.
    for (int i = 0; i < 5; ++i) scene.rt->Tick(1.0f / 60.0f);
    if (mode == 3) {
      idealwall::IdealWall ideal;
      if (!ideal.Build(*scene.renderer)) return 1;
      ideal.Frame();
      MeasuredIdealFrames(ideal, std::atoi(n));
      std::printf("mode 3 (ideal): %d draw calls per frame\n", ideal.drawCalls());
      return 0;
    }
    const char* mv = std::getenv("SANDBOX_BENCH_MOVING");
    MeasuredFrames(scene, std::atoi(n), mv ? std::atoi(mv) : 0);
    const DrawStats& s = scene.renderer->lastFrameStats();
    std::printf("mode %d: %d draw calls, %d batches, %d instanced draws, %d batch rebuilds per frame\n", mode, s.drawCalls,
                s.batches, s.instancedDraws, s.batchRebuilds);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const Ratio ratios[] = {
      {"brick wall frame, ours over the ideal (one instanced draw per kind, nothing on the CPU)", "BM_BrickWallFrame/batched:1",
       "BM_IdealWallFrame", 1.25},
      {"brick wall frame, batched over one draw per brick", "BM_BrickWallFrame/batched:1", "BM_BrickWallFrame/batched:0", 1.0},
      {"brick wall frame, batches kept over rebuilt every frame", "BM_BrickWallFrame/batched:1", "BM_BrickWallFrame/batched:2", 1.10},
      {"1,000 fading pieces frame, batched over one draw per piece", "BM_FadingPieces/batched:1", "BM_FadingPieces/batched:0", 1.0}};
  for (const Ratio& r : ratios) {
    auto m = reporter.medianNs.find(r.measured), b = reporter.medianNs.find(r.baseline);
    if (m == reporter.medianNs.end() || b == reporter.medianNs.end() || b->second <= 0) continue;
    const double v = m->second / b->second;
    std::printf("ratio %s: %.3f (limit %.2f) %s\n", r.name, v, r.limit, v <= r.limit ? "ok" : "OVER");
  }
  benchmark::Shutdown();
  if (g_idealDrawCalls > 0) std::printf("draw calls per frame of the ideal wall: %d\n", g_idealDrawCalls);
  if (g_drawCalls[0] > 0)
    std::printf("draw calls per frame of 2,000 bricks: %d batched, %d one per brick (%.4f of the baseline); "
                "target at most %d: %s\n",
                g_drawCalls[1], g_drawCalls[0], static_cast<double>(g_drawCalls[1]) / g_drawCalls[0], kDrawCallTarget,
                g_drawCalls[1] <= kDrawCallTarget ? "ok" : "OVER");
  if (g_fadingDrawCalls > 0)
    std::printf("draw calls per frame of 1,000 fading pieces: %d; target at most %d: %s\n", g_fadingDrawCalls,
                kFadingDrawCallTarget, g_fadingDrawCalls <= kFadingDrawCallTarget ? "ok" : "OVER");
  return 0;  // figures are reported, not enforced: a busy machine must not fail a build
}
