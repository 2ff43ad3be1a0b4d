#include "engine/audio/AudioListener.h"

#include "engine/core/Runtime.h"

namespace engine::audio {

AudioListener* AudioListener::Find(engine::Runtime& rt) {
  for (AudioListener* l : rt.FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace engine::audio
