#include "actors/Guest.h"

#include "actors/GameManager.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavService.h"

namespace actors {

void Guest::OnStart() {
  nvAgent = GetComponent<engine::nav::NavAgent>();
  LookForGoodsToBuy();
}

void Guest::LookForGoodsToBuy() {
  engine::SceneObject* goods = runtime().FindWithTag("Product");
  if (!goods) {
    runtime().Destroy(&object());
    return;
  }
  goods_ = goods;
  if (!nvAgent) {
    log().Warning("Guest " + object().name() + " has no NavAgent; it cannot walk to " + goods->name());
  } else {
    // Asked first, so that goods off the mesh get one warning (ours) and not the agent's too.
    const common::Vector3 at = goods->transform().position();
    auto* nav = runtime().Service<engine::nav::NavService>();
    if ((nav && nav->hasMesh() && !nav->SamplePosition(at)) || !nvAgent->SetDestination(at)) {
      GiveUp(*goods, "are off the navigation mesh");
      return;
    }
  }
  StartRoutine(CheckProductDistance(goods_));
}

engine::Routine Guest::CheckProductDistance(engine::Handle<engine::SceneObject> goods) {
  for (int checks = 0;; ++checks) {
    // Goods bought earlier in this frame still count as present until its end; they are sold.
    engine::SceneObject* g = goods.get();
    if (g && !g->markedForRemoval()) {
      const float d = common::Vector3::Distance(transform().position(), g->transform().position());
      if (d < kBuyDistance) {
        GameManager::money += kPrice;
        runtime().Destroy(&object());
        runtime().Destroy(g);
        co_return;
      }
      // Standing at the end of its walk and still too far, or with no mesh under its feet
      // after a second: the goods are out of its reach.
      engine::nav::NavAgent* agent = nvAgent.get();
      if (agent && ((agent->arrived() && !agent->pathPending()) || (checks > 0 && !agent->isOnNavMesh()))) {
        GiveUp(*g, "cannot be reached");
        co_return;
      }
    }
    co_await engine::WaitSeconds{kCheckInterval};
  }
}

void Guest::GiveUp(const engine::SceneObject& goods, const char* why) {
  log().Warning("Guest " + object().name() + " leaves: the goods " + goods.name() + " " + why);
  runtime().Destroy(&object());
}

}  // namespace actors
