// The cost of placing mode. A scene of 500 placed crates (the shipped BuildCrate template, at
// rest and asleep on the ground) with the builder looking over them; the pointer sweeps across
// the view every frame. The measured case has placing on: the ghost follows the pointer, which
// is a ray against the ground and placed layers, a move and a turn of the ghost each physics
// step, and the ghost's own renderer. The baseline is the same scene, the same bodies, the same
// pointer and the same frames with placing off. Drawing is left out of both (the null renderer):
// a drawn frame would add the same 500 crates to each and one ghost to the measured case.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchRatio.h"
#include "building/BuildHistory.h"
#include "building/BuildItem.h"
#include "building/BuildSlots.h"
#include "building/BuildingTypes.h"
#include "building/ObjectPlacer.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Files.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace {

constexpr int kPlaced = 500;
constexpr int kFrames = 120;

struct Scene {
  std::unique_ptr<engine::Runtime> rt;
  engine::input::Input* input = nullptr;
  BuildSystem::ObjectPlacer* placer = nullptr;
};

// A quiet runtime on the shipped content that knows the physics, render and building types.
std::unique_ptr<engine::Runtime> BuildingRuntime() {
  const char* content = std::getenv("SANDBOX_CONTENT_DIR");
  auto rt = std::make_unique<engine::Runtime>(
      engine::RuntimeOptions{.contentDir = content ? content : "", .echoLog = false, .captureLog = false});
  engine::physics::RegisterPhysicsTypes(rt->types());
  engine::render::RegisterRenderTypes(rt->types());
  BuildSystem::RegisterBuildingTypes(rt->types());
  return rt;
}

Scene Make(bool placing) {
  Scene s;
  s.rt = BuildingRuntime();
  engine::Runtime& rt = *s.rt;
  s.input = &engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
  engine::physics::InstallPhysics(rt);
  engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);

  engine::SceneObject* ground = rt.CreateObject("Ground");
  ground->SetLayer(9);
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::physics::BoxCollider>()->size = {200, 1, 200};

  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto item = BuildSystem::LoadBuildItem(rt, "build/items/BuildCrate.json", ctx);
  if (!item || !item->Prefab) std::abort();
  for (int i = 0; i < kPlaced; ++i)
    rt.Instantiate(*item->Prefab, {-18.0f + 1.5f * static_cast<float>(i % 25), 0.5f, 4.0f + 1.5f * static_cast<float>(i / 25)},
                   common::Quaternion::Identity());

  engine::SceneObject* builder = rt.CreateObject("Builder");
  builder->transform().SetPosition({0, 0, -4});
  engine::SceneObject* view = rt.CreateObject("View", builder);
  view->SetTag("MainCamera");
  view->transform().SetLocalPosition({0, 6, 0});
  view->transform().SetLocalRotation(common::Quaternion::Euler(35, 0, 0));
  view->AddComponent<engine::render::Camera>();
  s.placer = builder->AddComponent<BuildSystem::ObjectPlacer>();
  s.placer->groundLayer = common::LayerMask::Of(9) | common::LayerMask::Of(11);
  s.placer->maxPlaceDistance = 60.0f;
  s.placer->objectToPlace = item;
  for (int i = 0; i < 150; ++i) rt.Tick(1.0f / 60.0f);  // the crates settle and fall asleep
  if (placing) s.placer->Toggle(true);
  rt.Tick(1.0f / 60.0f);
  return s;
}

// The measured frames on their own, so that an instruction count can be taken of them alone:
//   valgrind --tool=callgrind --toggle-collect='*StepFrames*' bench_building --benchmark_filter=...
[[gnu::noinline]] void StepFrames(Scene& s, int& frame) {
  for (int i = 0; i < kFrames; ++i, ++frame) {
    const float x = 100.0f + static_cast<float>((frame * 13) % 1000);
    const float y = 150.0f + static_cast<float>((frame * 7) % 400);
    s.input->Queue(engine::input::InputEvent::PointerMove({x, y}, {0, 0}));
    s.rt->Tick(1.0f / 60.0f);
  }
}

void Run(benchmark::State& state, bool placing) {
  Scene s = Make(placing);
  int frame = 0;
  for (auto _ : state) StepFrames(s, frame);
  if (placing != static_cast<bool>(s.placer->ghostObjInstance)) state.SkipWithError("placing mode is not as asked");
}

void BM_PlacingFrames(benchmark::State& state) { Run(state, true); }
void BM_PlacingOffFrames(benchmark::State& state) { Run(state, false); }

// Loading a saved build of 500 crates against placing the same 500 crates at the same poses
// from code, both through the placer's own steps (a ghost per placing, the three notifications,
// the history's record of each). The measured case adds what a load is: reading the file,
// parsing it, checking every entry and clearing the scene's earlier build (which is empty here,
// as each round's crates are cleared outside the timing, in both cases alike).
struct SlotScene {
  std::unique_ptr<engine::Runtime> rt;
  BuildSystem::ObjectPlacer* placer = nullptr;
  BuildSystem::BuildHistory* history = nullptr;
  BuildSystem::BuildSlots* slots = nullptr;
  std::shared_ptr<BuildSystem::BuildItem> item;
  std::vector<std::pair<common::Vector3, common::Quaternion>> poses;
};

SlotScene MakeSlotScene() {
  SlotScene s;
  s.rt = BuildingRuntime();
  engine::Runtime& rt = *s.rt;
  engine::platform::PlatformOptions po;
  po.temporaryDataFolder = true;
  po.watchAppEvents = false;
  engine::platform::InstallPlatform(rt, std::move(po));
  engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
  engine::physics::InstallPhysics(rt);
  engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  s.item = BuildSystem::LoadBuildItem(rt, "build/items/BuildCrate.json", ctx);
  if (!s.item || !s.item->Prefab) std::abort();
  engine::SceneObject* builder = rt.CreateObject("Builder");
  s.placer = builder->AddComponent<BuildSystem::ObjectPlacer>();
  s.history = builder->AddComponent<BuildSystem::BuildHistory>();
  s.slots = builder->AddComponent<BuildSystem::BuildSlots>();
  s.slots->catalogue = std::make_shared<BuildSystem::BuildItemContainer>();
  s.slots->catalogue->items = {s.item};
  s.placer->objectToPlace = s.item;
  rt.Tick(1.0f / 60.0f);
  for (int i = 0; i < kPlaced; ++i)
    s.poses.push_back({{-18.0f + 1.5f * static_cast<float>(i % 25), 0.5f, 4.0f + 1.5f * static_cast<float>(i / 25)},
                       common::Quaternion::Euler(0, 15.0f * static_cast<float>(i % 24), 0)});
  for (const auto& [p, q] : s.poses) s.placer->PlaceAt(s.item, p, q);
  if (!s.slots->Save("Bench")) std::abort();
  return s;
}

void ClearRound(SlotScene& s) {
  s.history->ClearAll();
  s.rt->Tick(1.0f / 60.0f);
}

void BM_LoadSlot500(benchmark::State& state) {
  SlotScene s = MakeSlotScene();
  for (auto _ : state) {
    state.PauseTiming();
    ClearRound(s);
    state.ResumeTiming();
    if (s.slots->Load("Bench").loaded != kPlaced) state.SkipWithError("the slot did not load whole");
  }
}

void BM_PlaceFromCode500(benchmark::State& state) {
  SlotScene s = MakeSlotScene();
  for (auto _ : state) {
    state.PauseTiming();
    ClearRound(s);
    state.ResumeTiming();
    BuildSystem::PlacerRestore keep(*s.placer);
    for (const auto& [p, q] : s.poses) s.placer->PlaceAt(s.item, p, q);
  }
  if (s.history->Placed().size() != static_cast<std::size_t>(kPlaced)) state.SkipWithError("not all placed");
}

}  // namespace

BENCHMARK(BM_LoadSlot500)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PlaceFromCode500)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_PlacingFrames)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlacingOffFrames)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(argc, argv,
                                   {{"placing_frame_over_placing_off_500_placed", "BM_PlacingFrames/iterations:5",
                                     "BM_PlacingOffFrames/iterations:5", 1.3},
                                    {"load_slot_over_place_from_code_500", "BM_LoadSlot500/iterations:8",
                                     "BM_PlaceFromCode500/iterations:8", 1.5}}, /*repetitions=*/5);
}
