#pragma once
// Where the player hears from: the mixer follows its object's position and rotation each frame.
// With several listeners, the first one enabled in creation order is the scene's listener.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine { class Runtime; }

namespace engine::audio {

class AudioListener : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<AudioListener>&) {}
  // The scene's listener, or null.
  static AudioListener* Find(engine::Runtime& rt);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::audio
