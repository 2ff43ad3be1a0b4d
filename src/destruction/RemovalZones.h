#pragma once
// Zones on trigger volumes:
//   DestroyTrigger: removes its own object once something tagged "Destroy" enters.
//   deadzone: puts the object tagged "player" (lower case: the figure tagged "Player" that the
//     cannons and enemies look for is a different tag) back at `respawnPosition`. It moves the
//     object that owns the entering collider, which may be a child of the figure.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

class DestroyTrigger : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<DestroyTrigger>&) {}

  void OnTriggerEnter(engine::physics::Collider& other) override;

  static constexpr const char* kTag = "Destroy";
};

class deadzone : public engine::Component {
 public:
  common::Vector3 respawnPosition;

  static void Describe(engine::TypeBuilder<deadzone>& t) { t.Field("respawnPosition", &deadzone::respawnPosition); }

  void OnTriggerEnter(engine::physics::Collider& other) override;

  static constexpr const char* kTag = "player";
};

}  // namespace destruction
