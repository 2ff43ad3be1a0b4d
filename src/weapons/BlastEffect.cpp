/*
 * Drives an explosion from its first frame to the removal of its own object. OnStart starts the
 * sound, sizes the fireball and notes the light's intensity, from which the fade is later worked
 * out. OnFrame pushes the surroundings once, then advances the age and derives size and brightness
 * from its share of the lifetime.
 */
#include "weapons/BlastEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"

namespace weapons {

using engine::physics::RigidBody;

void BlastEffect::OnStart() {
  if (auto* source = GetComponent<engine::audio::AudioSource>(); source && source->clip()) source->Play();
  if (auto* light = flash ? flash->GetComponent<engine::render::Light>() : nullptr) flashIntensity_ = light->intensity;
  if (fireball) fireball->transform().SetLocalScale({startSize, startSize, startSize});
}

void BlastEffect::Push() {
  // Set before the checks, so a push that cannot be made is not tried again every frame.
  pushed_ = true;
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world || !(pushRadius > 0.0f) || !std::isfinite(pushForce)) return;
  const common::Vector3 centre = transform().position();
  for (engine::physics::Collider* c : world->SphereOverlap(centre, pushRadius, common::LayerMask::Everything())) {
    auto* body = c->attachedRigidbody();
    if (!body) continue;
    engine::SceneObject& o = body->object();
    // Released before the force is added, since a kinematic body does not respond to forces. An
    // empty releaseTag matches nothing here.
    if (body->isKinematic && ((!releaseTag.empty() && o.CompareTag(releaseTag)) || releaseLayers.Contains(o.layer())))
      body->SetKinematic(false);
    body->AddExplosionForce(pushForce, centre, pushRadius, 0.0f, engine::physics::ForceMode::Force);
  }
}

void BlastEffect::OnFrame() {
  // The age is still 0 in the first frame, which delays the push; it waits on while scaled time
  // stands still.
  if (!pushed_ && age_ > 0.0f) Push();
  age_ += runtime().time().deltaTime();
  // Without a positive lifetime t stays 0, so the fireball keeps startSize and the flash its full
  // intensity.
  const float t = lifetime > 0.0f ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 0.0f;
  if (fireball) {
    // The root makes growth fast at first: from 1 to 6, a quarter of the lifetime already gives 1
    // + 5 * 0.5 = 3.5.
    const float s = startSize + (endSize - startSize) * std::sqrt(t);
    fireball->transform().SetLocalScale({s, s, s});
  }
  // Fades by the square of what remains, so a quarter of the intensity is left at half the
  // lifetime.
  if (auto* light = flash ? flash->GetComponent<engine::render::Light>() : nullptr)
    light->intensity = flashIntensity_ * (1.0f - t) * (1.0f - t);
  if (lifetime > 0.0f && age_ >= lifetime) runtime().Destroy(&object());
}

}  // namespace weapons
