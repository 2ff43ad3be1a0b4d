#include "destruction/SoundCollision.h"

#include "destruction/DistanceEqualizer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsTypes.h"

namespace destruction {

void SoundCollision::OnContactBegin(const engine::physics::Collision& collision) {
  if (collision.relativeVelocity.Magnitude() < kHardStrikeSpeed) return;
  // Looked up again only while absent, so parts added later are still found.
  if (!source_) source_ = GetComponent<engine::audio::AudioSource>();
  engine::audio::AudioSource* source = source_.get();
  if (!source) return;
  if (!equalizer_) equalizer_ = GetComponent<DistanceEqualizer>();
  // A silent source's muffling is left uncounted; the sound must start with it.
  if (DistanceEqualizer* equalizer = equalizer_.get()) equalizer->BeforePlay();
  // On top of whatever the source plays, so quick strikes overlap.
  source->PlayOneShot(impact);
}

}  // namespace destruction
