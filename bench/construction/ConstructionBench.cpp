// A built-up shop: 200 tables placed from the construction kit's "table1" template in ten
// columns and twenty rows, with 40 visitors from the shop's visitor template walking through
// them to the goods at the far end. Two ratios:
//  - a whole frame (input, physics, visitors, navigation, drawing offscreen at 1280 x 720)
//    with the visitors over the same frame of the same scene without them; the baseline leaves
//    out only what the visitors add: their agents, their routines and their 40 drawn bodies;
//  - the visitors' agents stepped by our navigation service over Detour's crowd alone with the
//    same mesh, agent parameters, starts and destination; the baseline leaves out our layer's
//    bookkeeping (arrival, stuck agents, moving each scene object after its agent).
// No visitor reaches the goods within the frames measured, so all 40 walk throughout. Building
// the navigation mesh around 200 tables takes seconds, so each case sets its shop up once and
// times one long run of frames.
#include <DetourCommon.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "actors/ActorsTypes.h"
#include "construction/ConstructionTypes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavDetail.h"
#include "engine/nav/NavService.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiService.h"
#include "engine/ui/UiTypes.h"

namespace {

using common::Vector3;
using engine::SceneObject;

constexpr int kVisitors = 40;
constexpr int kFrames = 150;
constexpr int kAgentFrames = 500;
constexpr float kFrame = 1.0f / 50.0f;
const Vector3 kGoods{0.0f, 0.0f, 29.0f};

struct Shop {
  std::unique_ptr<engine::Runtime> rt;
  engine::nav::NavService* nav = nullptr;
  std::vector<Vector3> starts;
};

Shop MakeShop(bool drawing, bool visitors) {
  Shop s;
  const char* content = std::getenv("SANDBOX_CONTENT_DIR");
  s.rt = std::make_unique<engine::Runtime>(
      engine::RuntimeOptions{.contentDir = content ? content : "", .echoLog = false, .captureLog = false});
  engine::Runtime& rt = *s.rt;
  engine::physics::RegisterPhysicsTypes(rt.types());
  engine::render::RegisterRenderTypes(rt.types());
  engine::ui::RegisterUiTypes(rt.types());
  engine::nav::RegisterNavTypes(rt.types());
  actors::RegisterActorsTypes(rt.types());
  construction::RegisterConstructionTypes(rt.types());
  engine::input::InstallInput(rt, engine::input::InputSourceKind::Replay);
  engine::physics::InstallPhysics(rt);
  engine::render::InstallRenderer(rt, drawing ? engine::render::RenderMode::Offscreen : engine::render::RenderMode::Null);
  rt.AddService(std::make_unique<engine::ui::UiService>(rt));
  engine::nav::InstallNav(rt);
  s.nav = rt.Service<engine::nav::NavService>();

  SceneObject* cam = rt.CreateObject("Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({0, 40, -40});
  cam->transform().SetEulerAngles({45, 0, 0});
  auto* camera = cam->AddComponent<engine::render::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 24.0f;
  SceneObject* sun = rt.CreateObject("Sun");
  sun->transform().SetEulerAngles({55, -35, 0});
  sun->AddComponent<engine::render::Light>();

  SceneObject* floor = rt.CreateObject("Shop floor");
  floor->SetTag("Floor");
  floor->transform().SetPosition({0, -0.5f, 0});
  floor->transform().SetLocalScale({44, 1, 62});
  floor->AddComponent<engine::render::MeshFilter>()->SetMesh(engine::render::Mesh::CreatePrimitive(engine::render::PrimitiveType::Cube));
  floor->AddComponent<engine::render::MeshRenderer>();
  floor->AddComponent<engine::physics::BoxCollider>();

  SceneObject* table = rt.templates().Get("ConstructionTable1");
  for (int col = 0; col < 10; ++col)
    for (int row = 0; row < 20; ++row)
      rt.Instantiate(*table, {-17.1f + col * 3.8f, 0.5f, -22.8f + row * 2.4f}, common::Quaternion::Identity());
  SceneObject* apple = rt.templates().Get("ConstructionApple");
  rt.Instantiate(*apple, {kGoods.x, 0.5f, kGoods.z}, common::Quaternion::Identity());
  rt.Tick(kFrame);  // the placed tables join the physics world; the navigation mesh is built

  if (visitors) {
    SceneObject* visitor = rt.templates().Get("ShopVisitor");
    for (int i = 0; i < kVisitors; ++i) {
      const Vector3 at = *s.nav->SamplePosition({-19.5f + (i % 20) * 2.05f, 0.0f, -29.5f + (i / 20) * 1.2f});
      s.starts.push_back(at);
      rt.Instantiate(*visitor, at, common::Quaternion::Identity());
    }
  }
  rt.Tick(kFrame);  // the visitors start and ask for their way
  return s;
}

void Frames(benchmark::State& state, bool visitors) {
  Shop s = MakeShop(/*drawing=*/true, visitors);
  for (auto _ : state)
    for (int f = 0; f < kFrames; ++f) s.rt->Tick(kFrame);
}

void BM_ShopFrames(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_ShopFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ShopFramesWith40Visitors(benchmark::State& state) { Frames(state, true); }
BENCHMARK(BM_ShopFramesWith40Visitors)->Unit(benchmark::kMillisecond)->Iterations(1);

// The visitors' agents stepped by our navigation service, and Detour's crowd alone on the same
// mesh with the visitors' agent parameters, starts and goods. The machine is shared and busy,
// so the two walk side by side, ten frames of one and then ten of the other, and each total
// is the sum of its own chunks: a burst of load from elsewhere falls on both alike.
struct AgentTimes {
  double ours = 0, bare = 0;  // seconds
  double oursWalked = 0, bareWalked = 0;
};

const AgentTimes& MeasureAgents() {
  static AgentTimes t;
  static bool done = false;
  if (done) return t;
  done = true;
  Shop s = MakeShop(/*drawing=*/false, /*visitors=*/true);
  auto& d = s.nav->detail();
  const engine::nav::NavAgent* model = s.rt->FindObjectOfType<engine::nav::NavAgent>();
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(d.settings.maxAgents, std::max(2.0f, d.settings.agentRadius * 2.0f), d.mesh);
  crowd->getEditableFilter(0)->setIncludeFlags(engine::nav::kWalkFlag);
  const float ext[3] = {d.settings.searchExtents.x, d.settings.searchExtents.y, d.settings.searchExtents.z};
  float goods[3] = {kGoods.x, kGoods.y, kGoods.z}, target[3];
  dtPolyRef ref = 0;
  d.query->findNearestPoly(goods, ext, crowd->getFilter(0), &ref, target);
  for (const Vector3& st : s.starts) {
    dtCrowdAgentParams p{};
    p.radius = model->radius;
    p.height = model->height;
    p.maxAcceleration = model->acceleration;
    p.maxSpeed = model->speed;
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    float pos[3] = {st.x, st.y, st.z};
    const int i = crowd->addAgent(pos, &p);
    crowd->requestMoveTarget(i, ref, target);
  }
  using Clock = std::chrono::steady_clock;
  for (int f = 0; f < kAgentFrames; f += 10) {
    auto a = Clock::now();
    for (int k = 0; k < 10; ++k) s.nav->Step(kFrame);
    auto b = Clock::now();
    for (int k = 0; k < 10; ++k) crowd->update(kFrame, nullptr);
    auto c = Clock::now();
    t.ours += std::chrono::duration<double>(b - a).count();
    t.bare += std::chrono::duration<double>(c - b).count();
  }
  for (auto* a : s.rt->FindObjectsOfType<engine::nav::NavAgent>())
    t.oursWalked += static_cast<double>(a->transform().position().z + 29.5f) / kVisitors;
  for (int i = 0; i < kVisitors; ++i) t.bareWalked += static_cast<double>(crowd->getAgent(i)->npos[2] + 29.5f) / kVisitors;
  dtFreeCrowd(crowd);
  return t;
}

void BM_VisitorAgents(benchmark::State& state) {
  const AgentTimes& t = MeasureAgents();
  for (auto _ : state) state.SetIterationTime(t.ours);
  state.counters["walked"] = t.oursWalked;
}
BENCHMARK(BM_VisitorAgents)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_DetourCrowdAlone(benchmark::State& state) {
  const AgentTimes& t = MeasureAgents();
  for (auto _ : state) state.SetIterationTime(t.bare);
  state.counters["walked"] = t.bareWalked;
}
BENCHMARK(BM_DetourCrowdAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"shop frame with 40 visitors over the same frame without them", "BM_ShopFramesWith40Visitors/iterations:1",
        "BM_ShopFrames/iterations:1", 1.5},
       {"visitors' agents over Detour's crowd alone", "BM_VisitorAgents/iterations:1/manual_time", "BM_DetourCrowdAlone/iterations:1/manual_time", 1.1}}, /*repetitions=*/5);
}
