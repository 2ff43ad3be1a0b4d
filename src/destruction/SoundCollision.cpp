#include "destruction/SoundCollision.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"

namespace destruction {

void SoundCollision::OnContactBegin(const engine::physics::Collision& collision) {
  if (collision.relativeVelocity.Magnitude() < kHardStrikeSpeed) return;
  // On top of whatever the source plays, so quick strikes overlap.
  if (auto* source = GetComponent<engine::audio::AudioSource>()) source->PlayOneShot(impact);
}

}  // namespace destruction
