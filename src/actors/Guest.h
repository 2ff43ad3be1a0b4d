#pragma once
// A shop visitor: at start it picks the first object tagged "Product", walks there over the
// navigation mesh and, once closer than `kBuyDistance`, pays `kPrice` into GameManager::money
// and leaves, taking the goods with it. Goods bought by someone else first leave it stranded
// at the old destination. Goods it can never come near (off the mesh, or only reachable to a
// point farther than the buying distance) make it leave with a warning naming them, so
// visitors sent to them do not gather without end.
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"

namespace actors {

class Guest : public engine::Component {
 public:
  engine::Handle<engine::nav::NavAgent> nvAgent;

  static constexpr float kBuyDistance = 7.0f;
  static constexpr int32_t kPrice = 1000;
  static constexpr float kCheckInterval = 1.0f;

  static void Describe(engine::TypeBuilder<Guest>&) {}

  void OnStart() override;

  const engine::Handle<engine::SceneObject>& goods() const { return goods_; }

 private:
  void LookForGoodsToBuy();
  engine::Routine CheckProductDistance(engine::Handle<engine::SceneObject> goods);
  // Leaves the shop, saying which goods it could not come near.
  void GiveUp(const engine::SceneObject& goods, const char* why);

  engine::Handle<engine::SceneObject> goods_;
};

}  // namespace actors
