/*
 * Registers the two sound components under their class names, separately from the other
 * destruction components, which RegisterDestructionTypes handles.
 */
#include "destruction/DestructionAudioTypes.h"

#include "destruction/DistanceEqualizer.h"
#include "destruction/SoundCollision.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

void RegisterDestructionAudioTypes(engine::TypeRegistry& registry) {
  registry.Register<SoundCollision>("SoundCollision");
  registry.Register<DistanceEqualizer>("DistanceEqualizer");
}

}  // namespace destruction
