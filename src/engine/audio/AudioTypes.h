#pragma once
namespace engine { class TypeRegistry; }

namespace engine::audio {

// AudioSource, AudioListener, AudioLowPassFilter.
void RegisterAudioTypes(engine::TypeRegistry& registry);

}  // namespace engine::audio
