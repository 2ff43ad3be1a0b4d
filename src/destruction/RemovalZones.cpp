#include "destruction/RemovalZones.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace destruction {

void DestroyTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  if (other.object().CompareTag(kTag)) runtime().Destroy(&object());
}

void deadzone::OnTriggerEnter(engine::physics::Collider& other) {
  engine::SceneObject& owner = other.object();
  if (!owner.CompareTag(kTag)) return;
  // A body of its own moves with it at once: its walker sets the body's heading from the
  // body's pose in the next step, which would undo a move of the transform alone.
  if (auto* body = owner.GetComponent<engine::physics::RigidBody>()) body->SetPosition(respawnPosition);
  else owner.transform().SetPosition(respawnPosition);
}

}  // namespace destruction
