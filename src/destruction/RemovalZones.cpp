#include "destruction/RemovalZones.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace destruction {

void DestroyTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  if (other.object().CompareTag(kTag)) runtime().Destroy(&object());
}

void deadzone::OnTriggerEnter(engine::physics::Collider& other) {
  engine::SceneObject& owner = other.object();
  if (owner.CompareTag(kTag)) owner.transform().SetPosition(respawnPosition);
}

}  // namespace destruction
