// A shop-sized scene (a 40 x 30 floor with three dozen shelves and counters): building its
// navigation mesh (against Recast and Detour alone on the same triangles), and 50 agents walking between goods for 1,000 frames, through our agents
// and through Detour's own crowd on the same mesh with the same agents and destinations.
// The ratios printed at the end are the scene's build over the bare build, and our agent update
// over the bare crowd update.
#include <DetourCommon.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavDetail.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavService.h"
#include "engine/nav/NavTypes.h"

namespace {

using common::Vector3;
using engine::nav::NavAgent;

constexpr int kAgents = 50;
constexpr int kFrames = 1000;
constexpr float kFrame = 1.0f / 50.0f;

struct Shop {
  std::unique_ptr<engine::Runtime> rt;
  engine::nav::NavService* nav = nullptr;
  std::vector<Vector3> goods;   // destinations, on the mesh
  std::vector<Vector3> starts;  // one per agent, on the mesh
};

void Box(engine::Runtime& rt, Vector3 centre, Vector3 size) {
  engine::SceneObject* o = rt.CreateObject("Box");
  o->transform().SetPosition(centre);
  o->AddComponent<engine::nav::NavMeshSource>()->size = size;
}

Shop MakeShop() {
  Shop s;
  s.rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.contentDir = {}, .echoLog = false, .captureLog = false});
  engine::nav::RegisterNavTypes(s.rt->types());
  engine::nav::InstallNav(*s.rt);
  s.nav = s.rt->Service<engine::nav::NavService>();
  engine::Runtime& rt = *s.rt;
  Box(rt, {0, -0.5f, 0}, {40, 1, 30});
  // Six rows of five shelves, and six counters near the door.
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 5; ++col) Box(rt, {-14.0f + col * 7.0f, 1.0f, -10.0f + row * 3.5f}, {4.0f, 2.0f, 1.0f});
  for (int i = 0; i < 6; ++i) Box(rt, {-15.0f + i * 6.0f, 0.5f, 12.0f}, {2.0f, 1.0f, 1.5f});
  s.nav->Build();
  // Goods beside the shelves; visitors start by the door.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  while (s.goods.size() < 64) {
    Vector3 p{-19.0f + next() * 38.0f, 0.0f, -14.0f + next() * 28.0f};
    if (auto q = s.nav->SamplePosition(p)) s.goods.push_back(*q);
  }
  while (s.starts.size() < kAgents) {
    Vector3 p{-19.0f + next() * 38.0f, 0.0f, 13.0f + next() * 1.5f};
    if (auto q = s.nav->SamplePosition(p)) s.starts.push_back(*q);
  }
  return s;
}

void BM_BuildShopNavMesh(benchmark::State& state) {
  Shop s = MakeShop();
  for (auto _ : state) benchmark::DoNotOptimize(s.nav->Build());
  state.counters["polygons"] = s.nav->polygonCount();
}
BENCHMARK(BM_BuildShopNavMesh)->Unit(benchmark::kMillisecond);

// Recast and Detour alone on the triangles the scene gave: the baseline of the build above,
// which also gathers the scene's geometry and sets up the queries and the crowd.
void BM_RecastDetourShopMesh(benchmark::State& state) {
  Shop s = MakeShop();
  const engine::nav::TriangleSoup soup = engine::nav::CollectSceneGeometry(*s.rt);
  int polygons = 0;
  std::string why;
  for (auto _ : state) {
    dtNavMesh* mesh = engine::nav::BuildDetourMesh(soup, s.nav->settings(), polygons, why);
    benchmark::DoNotOptimize(mesh);
    dtFreeNavMesh(mesh);
  }
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_RecastDetourShopMesh)->Unit(benchmark::kMillisecond);

// Our agents: components on scene objects, stepped by the service as a frame does.
void BM_Agents50For1000Frames(benchmark::State& state) {
  long arrivals = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Shop s = MakeShop();
    std::vector<NavAgent*> agents;
    std::vector<int> goal(kAgents);
    for (int i = 0; i < kAgents; ++i) {
      engine::SceneObject* o = s.rt->CreateObject("Visitor");
      o->transform().SetPosition(s.starts[static_cast<std::size_t>(i)]);
      NavAgent* a = o->AddComponent<NavAgent>();
      a->stoppingDistance = 0.5f;
      goal[static_cast<std::size_t>(i)] = i;
      a->SetDestination(s.goods[static_cast<std::size_t>(i)]);
      agents.push_back(a);
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      for (int i = 0; i < kAgents; ++i) {
        NavAgent* a = agents[static_cast<std::size_t>(i)];
        if (a->arrived()) {
          int& g = goal[static_cast<std::size_t>(i)];
          g = (g + 17) % static_cast<int>(s.goods.size());
          a->SetDestination(s.goods[static_cast<std::size_t>(g)]);
          ++arrivals;
        }
      }
      s.nav->Step(kFrame);
    }
    state.PauseTiming();
    s.rt.reset();
    state.ResumeTiming();
  }
  state.counters["arrivals"] = static_cast<double>(arrivals) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Agents50For1000Frames)->Unit(benchmark::kMillisecond)->Iterations(5);

// Detour's crowd alone on the same mesh, agents, parameters and destinations.
void BM_DetourCrowd50For1000Frames(benchmark::State& state) {
  long arrivals = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Shop s = MakeShop();
    auto& d = s.nav->detail();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(d.settings.maxAgents, std::max(2.0f, d.settings.agentRadius * 2.0f), d.mesh);
    crowd->getEditableFilter(0)->setIncludeFlags(engine::nav::kWalkFlag);
    const float ext[3] = {d.settings.searchExtents.x, d.settings.searchExtents.y, d.settings.searchExtents.z};
    auto request = [&](int agent, Vector3 p) {
      float pos[3] = {p.x, p.y, p.z}, nearest[3];
      dtPolyRef ref = 0;
      d.query->findNearestPoly(pos, ext, crowd->getFilter(0), &ref, nearest);
      crowd->requestMoveTarget(agent, ref, nearest);
    };
    std::vector<int> goal(kAgents);
    for (int i = 0; i < kAgents; ++i) {
      dtCrowdAgentParams p{};
      p.radius = 0.5f;
      p.height = 2.0f;
      p.maxAcceleration = 8.0f;
      p.maxSpeed = 3.5f;
      p.collisionQueryRange = p.radius * 12.0f;
      p.pathOptimizationRange = p.radius * 30.0f;
      p.separationWeight = 2.0f;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                      DT_CROWD_OPTIMIZE_TOPO;
      Vector3 st = s.starts[static_cast<std::size_t>(i)];
      float pos[3] = {st.x, st.y, st.z};
      crowd->addAgent(pos, &p);
      goal[static_cast<std::size_t>(i)] = i;
      request(i, s.goods[static_cast<std::size_t>(i)]);
    }
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      for (int i = 0; i < kAgents; ++i) {
        const dtCrowdAgent* ag = crowd->getAgent(i);
        if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist(ag->npos, ag->corridor.getTarget()) <= 0.5f) {
          int& g = goal[static_cast<std::size_t>(i)];
          g = (g + 17) % static_cast<int>(s.goods.size());
          request(i, s.goods[static_cast<std::size_t>(g)]);
          ++arrivals;
        }
      }
      crowd->update(kFrame, nullptr);
    }
    state.PauseTiming();
    dtFreeCrowd(crowd);
    s.rt.reset();
    state.ResumeTiming();
  }
  state.counters["arrivals"] = static_cast<double>(arrivals) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetourCrowd50For1000Frames)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::RunWithRatios(
      argc, argv,
      {{"scene mesh build over Recast and Detour alone", "BM_BuildShopNavMesh", "BM_RecastDetourShopMesh", 1.5},
       {"agents over Detour's crowd update", "BM_Agents50For1000Frames/iterations:5", "BM_DetourCrowd50For1000Frames/iterations:5", 2.0}}, /*repetitions=*/5);
}
