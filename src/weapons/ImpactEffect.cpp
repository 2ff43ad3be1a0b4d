#include "weapons/ImpactEffect.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleEffect.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

using engine::render::ParticleEffect;

namespace {
constexpr float kLift = 0.2f;
}  // namespace

void ImpactEffect::OnContactBegin(const engine::physics::Collision& collision) {
  if (!(collision.relativeSpeed >= minSpeed) || !collision.object) return;
  const engine::SceneObject& other = *collision.object;
  const bool struck = (!tag.empty() && other.CompareTag(tag)) || layers.Contains(other.layer()) ||
                      (collision.collider && layers.Contains(collision.collider->object().layer()));
  if (!struck) return;
  const double now = runtime().time().time();
  if (now - last_ < static_cast<double>(interval)) return;
  if (!Require(*this, effect, "effect")) return;
  last_ = now;
  // Lifted a little off the struck face: a cloud centred on the surface would have half its
  // particles inside the brick, hidden.
  const common::Vector3 at = collision.contacts.empty()
                                 ? transform().position()
                                 : collision.contacts.front().point + collision.contacts.front().normal * kLift;
  if (!budget_) budget_ = &ImpactEffectBudget::Of(runtime());
  budget_->Place(*effect, at);
}

namespace {
// A copy is still playing while one of its particle effects has work left; one that is done has
// asked for its own removal and must not be moved, or it would vanish at the end of the frame.
bool Playing(engine::SceneObject& o) {
  const auto effects = o.GetComponents<ParticleEffect>();
  if (effects.empty()) return true;
  return std::any_of(effects.begin(), effects.end(), [](ParticleEffect* e) { return !e->finished(); });
}
}  // namespace

ImpactEffectBudget& ImpactEffectBudget::Of(engine::Runtime& rt) {
  if (auto* b = rt.FindObjectOfType<ImpactEffectBudget>()) return *b;
  return *rt.CreateObject("Impact effects")->AddComponent<ImpactEffectBudget>();
}

void ImpactEffectBudget::Prune() {
  live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Copy& c) { return !c.object || !Playing(*c.object); }),
              live_.end());
}

int ImpactEffectBudget::liveCount(const engine::SceneObject& prototype) {
  Prune();
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [&](const Copy& c) { return c.prototype == &prototype; }));
}

engine::SceneObject* ImpactEffectBudget::Place(const engine::SceneObject& prototype, const common::Vector3& at) {
  const int cap = std::max(1, maxLive);
  if (liveCount(prototype) < cap) {
    engine::SceneObject* o = runtime().Instantiate(prototype, at, common::Quaternion::Identity());
    if (o) live_.push_back({&prototype, o});
    return o;
  }
  const auto oldest = std::find_if(live_.begin(), live_.end(), [&](const Copy& c) { return c.prototype == &prototype; });
  Copy reused = *oldest;
  live_.erase(oldest);
  live_.push_back(reused);
  engine::SceneObject* o = reused.object.get();
  o->transform().SetPosition(at);
  for (ParticleEffect* e : o->GetComponents<ParticleEffect>()) e->Restart();
  return o;
}

}  // namespace weapons
