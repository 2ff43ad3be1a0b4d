#pragma once
// Dust where a projectile strikes a brick or a pre-cut piece hard: at a contact of at least
// `minSpeed` with an object tagged `tag` or on one of `layers`, the effect template is placed at
// the contact point (at most once per `interval` seconds of scaled time, so a ball rolling along
// a wall does not smoke without end).
//
// The effects themselves come through the runtime's ImpactEffectBudget: a collapsing wall makes
// hundreds of hard contacts in a second, but a handful of dust clouds reads the same to the
// player and costs a fixed amount to simulate and draw.
#include <string>
#include <vector>

#include "common/LayerMask.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class ImpactEffectBudget;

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
  engine::Handle<ImpactEffectBudget> budget_;
};

// At most `maxLive` playing copies of each effect template at once, per runtime. A request past
// that moves the oldest playing copy to the new place and replays it instead of cloning another;
// copies whose particles are all done drop out of the count as they remove themselves.
class ImpactEffectBudget : public engine::Component {
 public:
  int maxLive = 12;

  static void Describe(engine::TypeBuilder<ImpactEffectBudget>& t) {
    t.Field("maxLive", &ImpactEffectBudget::maxLive);
  }
  // The scene's budget, made on first use when the scene carries none.
  static ImpactEffectBudget& Of(engine::Runtime& rt);

  // A playing copy of `prototype` at `at`: a new clone while the budget allows, else the oldest.
  engine::SceneObject* Place(const engine::SceneObject& prototype, const common::Vector3& at);
  int liveCount(const engine::SceneObject& prototype);

 private:
  struct Copy {
    const engine::SceneObject* prototype;
    engine::Handle<engine::SceneObject> object;
  };
  void Prune();
  std::vector<Copy> live_;  // oldest first
};

}  // namespace weapons
