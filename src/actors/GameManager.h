#pragma once
// The shop: a visitor walks in at the spawn point every `GuestCreateTime` seconds of game time,
// for as long as the scene runs, and `money` holds what they have paid. The counter is
// class-wide so it survives scene loads; tests reset it by hand.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

class GameManager : public engine::Component {
 public:
  static int32_t money;
  engine::Handle<engine::SceneObject> guestCreatePostion;
  // A template carrying a Guest and a navigation agent.
  engine::Handle<engine::SceneObject> guestPrefab;
  static constexpr float GuestCreateTime = 10.0f;

  static void Describe(engine::TypeBuilder<GameManager>& t) {
    t.Field("guestCreatePostion", &GameManager::guestCreatePostion).Field("guestPrefab", &GameManager::guestPrefab);
  }

  void OnStart() override;

  // One visitor at the spawn point now; null when the scene data cannot make one.
  engine::SceneObject* SpawnGuest();

 private:
  engine::Routine CreateGuests();
  bool warned_ = false;
};

}  // namespace actors
