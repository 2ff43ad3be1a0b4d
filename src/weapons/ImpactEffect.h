#pragma once
// Dust where a projectile strikes a brick or a pre-cut piece hard: at a contact of at least
// `minSpeed` with an object tagged `tag` or on one of `layers`, the effect template is cloned at
// the contact point (at most once per `interval` seconds of scaled time, so a ball rolling along
// a wall does not smoke without end).
#include <string>

#include "common/LayerMask.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class ImpactEffect : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> effect;
  float minSpeed = 4.0f;
  std::string tag = "Destructible";
  common::LayerMask layers = common::LayerMask::Nothing();
  float interval = 0.1f;

  static void Describe(engine::TypeBuilder<ImpactEffect>& t) {
    t.Field("effect", &ImpactEffect::effect)
        .Field("minSpeed", &ImpactEffect::minSpeed)
        .Field("tag", &ImpactEffect::tag)
        .Field("layers", &ImpactEffect::layers)
        .Field("interval", &ImpactEffect::interval);
  }

  void OnContactBegin(const engine::physics::Collision& collision) override;

 private:
  double last_ = -1e9;
};

}  // namespace weapons
