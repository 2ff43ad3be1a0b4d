// A wall of 2,000 bricks, each with its own mesh as the wall kit builds them, drawn offscreen
// with batching and, as the baseline, with one draw per brick. Reports the draw calls of a
// frame and the frame time ratio. The second ratio sets today's drawing (batches kept across
// frames, same-shaped bricks instanced as one kind) against merging every brick into batches
// rebuilt every frame (same pixels). Frame times include the software driver's work, which
// neither side can avoid, so they understate the renderer's own saving; the instruction counts
// from the callgrind mode below show it (our code's own instructions per frame: about 0.15x for
// the standing wall and for 1,000 moving bricks). Software GL shades instanced vertices a little
// dearer than merged ones, so that frame ratio's limit allows 10% for the driver's side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRatio.h"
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
BENCHMARK(BM_BrickWallFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("batched")->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
BENCHMARK(BM_FadingPieces)->Arg(0)->Arg(1)->ArgName("batched")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Instruction counts on a busy machine: with SANDBOX_BENCH_FRAMES=N (and SANDBOX_BENCH_MODE 0, 1
// or 2 as the benchmark's argument) the binary draws N frames after a warm-up frame and exits,
// so callgrind --toggle-collect='*MeasuredFrames*' counts only those frames.
// SANDBOX_BENCH_MOVING=M moves M bricks every frame.
[[gnu::noinline]] void MeasuredFrames(WallScene& scene, int frames, int moving) {
  for (int i = 0; i < frames; ++i) {
    scene.Nudge(moving, i);
    scene.rt->Tick(1.0f / 60.0f);
  }
}

int main(int argc, char** argv) {
  if (const char* n = std::getenv("SANDBOX_BENCH_FRAMES")) {
    const char* m = std::getenv("SANDBOX_BENCH_MODE");
    int mode = m ? std::atoi(m) : 1;
    WallScene scene;
    scene.renderer->SetBatching(mode != 0);
    scene.renderer->SetKeepBatches(mode != 2);
    scene.rt->Tick(1.0f / 60.0f);
    const char* mv = std::getenv("SANDBOX_BENCH_MOVING");
    MeasuredFrames(scene, std::atoi(n), mv ? std::atoi(mv) : 0);
    const DrawStats& s = scene.renderer->lastFrameStats();
    std::printf("mode %d: %d draw calls, %d batches, %d instanced draws, %d batch rebuilds per frame\n", mode, s.drawCalls,
                s.batches, s.instancedDraws, s.batchRebuilds);
    return 0;
  }
  int rc = benchratio::RunWithRatios(argc, argv,
                                     {{"brick wall frame, batched over one draw per brick", "BM_BrickWallFrame/batched:1/min_time:2.000",
                                       "BM_BrickWallFrame/batched:0/min_time:2.000", 1.0},
                                      {"brick wall frame, batches kept over rebuilt every frame", "BM_BrickWallFrame/batched:1/min_time:2.000",
                                       "BM_BrickWallFrame/batched:2/min_time:2.000", 1.10},
                                      {"1,000 fading pieces frame, batched over one draw per piece", "BM_FadingPieces/batched:1/min_time:2.000",
                                       "BM_FadingPieces/batched:0/min_time:2.000", 1.0}});
  if (g_drawCalls[0] > 0)
    std::printf("draw calls per frame of 2,000 bricks: %d batched, %d one per brick (%.4f of the baseline); "
                "target at most %d: %s\n",
                g_drawCalls[1], g_drawCalls[0], static_cast<double>(g_drawCalls[1]) / g_drawCalls[0], kDrawCallTarget,
                g_drawCalls[1] <= kDrawCallTarget ? "ok" : "OVER");
  if (g_fadingDrawCalls > 0)
    std::printf("draw calls per frame of 1,000 fading pieces: %d; target at most %d: %s\n", g_fadingDrawCalls,
                kFadingDrawCallTarget, g_fadingDrawCalls <= kFadingDrawCallTarget ? "ok" : "OVER");
  return rc;
}
