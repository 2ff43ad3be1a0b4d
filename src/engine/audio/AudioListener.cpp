#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {

AudioListener* AudioListener::Find(engine::Runtime& rt) {
  // The audio service keeps the enabled listeners, so the lookup does not walk every object.
  if (AudioSystem* audio = rt.Service<AudioSystem>()) return audio->FirstListener();
  for (AudioListener* l : rt.FindObjectsOfType<AudioListener>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void AudioListener::OnEnable() {
  if (AudioSystem* audio = runtime().Service<AudioSystem>()) audio->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (AudioSystem* audio = runtime().Service<AudioSystem>()) audio->RemoveListener(*this);
}

}  // namespace engine::audio
