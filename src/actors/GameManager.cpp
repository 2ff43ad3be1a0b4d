/*
 * Runs an endless spawn loop: OnStart starts CreateGuests, which waits, calls SpawnGuest and
 * repeats whatever that returned.
 */
#include "actors/GameManager.h"

#include "actors/Guest.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavAgent.h"

namespace actors {

int32_t GameManager::money = 0;

void GameManager::OnStart() { StartRoutine(CreateGuests()); }

engine::Routine GameManager::CreateGuests() {
  for (;;) {
    // The wait comes first, so the first visitor appears 10 seconds after the start, not at once.
    co_await engine::WaitSeconds{GuestCreateTime};
    SpawnGuest();
  }
}

engine::SceneObject* GameManager::SpawnGuest() {
  engine::SceneObject* prefab = guestPrefab.get();
  engine::SceneObject* spawn = guestCreatePostion.get();
  // The null checks come first because the component lookups go through prefab.
  const bool usable = prefab && spawn && prefab->GetComponent<Guest>() && prefab->GetComponent<engine::nav::NavAgent>();
  if (!usable) {
    // Said once: the same scene data fails the same way every ten seconds.
    if (!warned_)
      log().Warning("GameManager on " + object().name() +
                    ": needs guestCreatePostion and a guestPrefab carrying a Guest and a NavAgent; no visitors come");
    warned_ = true;
    // The loop keeps trying, so handles that become valid later still bring visitors.
    return nullptr;
  }
  return runtime().Instantiate(*prefab, spawn->transform().position(), common::Quaternion::Identity());
}

}  // namespace actors
