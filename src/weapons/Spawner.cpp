#include "weapons/Spawner.h"

#include "engine/core/Runtime.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

void Spawner::OnCreate() {
  if (spawnOnStart) Spawn();
}

void Spawner::OnFrame() {
  RefuseNonFinite(*this, spawnFrequency, "spawnFrequency", 6.0f);
  RefuseNonFinite(*this, moveAmount, "moveAmount", 5.0f);
  RefuseNonFinite(*this, turnAmount, "turnAmount", 5.0f);
  spawnTimer += runtime().time().deltaTime();
  if (spawnTimer >= spawnFrequency) {
    spawnTimer = 0.0f;  // the remainder is dropped
    Spawn();
  }
  transform().Translate({0.0f, 0.0f, moveAmount}, engine::Space::Self);
  transform().Rotate({0.0f, 1.0f, 0.0f}, turnAmount, engine::Space::Self);
}

void Spawner::Spawn() {
  // An empty template is allowed: the spawner then only drives round.
  if (!prefabToSpawn) return;
  runtime().Instantiate(*prefabToSpawn, transform().position(), common::Quaternion::Identity());
}

}  // namespace weapons
