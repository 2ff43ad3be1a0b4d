#pragma once
namespace engine { class TypeRegistry; }

namespace destruction {

// SoundCollision, DistanceEqualizer.
void RegisterDestructionAudioTypes(engine::TypeRegistry& registry);

}  // namespace destruction
