// A wall of 2,000 bricks, each with its own mesh as the wall kit builds them, drawn offscreen
// with batching and, as the baseline, with one draw per brick. Reports the draw calls of a
// frame and the frame time ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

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
  std::unique_ptr<engine::Runtime> rt;
  Renderer* renderer = nullptr;
};

void BM_BrickWallFrame(benchmark::State& state) {
  WallScene scene;
  if (!scene.renderer->drawing()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  bool batched = state.range(0) != 0;
  scene.renderer->SetBatching(batched);
  scene.rt->Tick(1.0f / 60.0f);  // uploads happen here, not in the timed frames
  for (auto _ : state) scene.rt->Tick(1.0f / 60.0f);
  const DrawStats& s = scene.renderer->lastFrameStats();
  state.counters["drawCalls"] = s.drawCalls;
  state.counters["objects"] = s.objects;
  g_drawCalls[batched ? 1 : 0] = s.drawCalls;
}
BENCHMARK(BM_BrickWallFrame)->Arg(0)->Arg(1)->ArgName("batched")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  int rc = benchratio::RunWithRatios(argc, argv,
                                     {{"brick wall frame, batched over one draw per brick", "BM_BrickWallFrame/batched:1/min_time:2.000",
                                       "BM_BrickWallFrame/batched:0/min_time:2.000", 1.0}});
  if (g_drawCalls[0] > 0)
    std::printf("draw calls per frame of 2,000 bricks: %d batched, %d one per brick (%.4f of the baseline); "
                "target at most %d: %s\n",
                g_drawCalls[1], g_drawCalls[0], static_cast<double>(g_drawCalls[1]) / g_drawCalls[0], kDrawCallTarget,
                g_drawCalls[1] <= kDrawCallTarget ? "ok" : "OVER");
  return rc;
}
