#pragma once
// The burst a thrown ball carries: at its first contact it frees every "Destructible" body
// within `radius`, pushes it with an explosion force, and removes itself.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class DWGDestroyer : public engine::Component {
 public:
  float radius = 2.0f;
  float force = 50.0f;

  static void Describe(engine::TypeBuilder<DWGDestroyer>& t) {
    t.Field("radius", &DWGDestroyer::radius).Field("force", &DWGDestroyer::force);
  }

  void OnContactBegin(const engine::physics::Collision& collision) override;

  bool spent() const { return spent_; }

 private:
  void ExplodeForce();
  // Removal waits for the end of the frame; a ball touching two things in one step bursts once.
  bool spent_ = false;
};

}  // namespace weapons
