/*
 * Hands the audio classes to a TypeRegistry in a single call, each under a string that matches its
 * C++ class name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace engine::audio {

void RegisterAudioTypes(engine::TypeRegistry& registry) {
  registry.Register<AudioSource>("AudioSource");
  registry.Register<AudioListener>("AudioListener");
  registry.Register<AudioLowPassFilter>("AudioLowPassFilter");
}

}  // namespace engine::audio
