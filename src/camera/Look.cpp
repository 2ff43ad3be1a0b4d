#include "camera/Look.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace camera {

void Look::OnStart() { AudioListener = runtime().FindObjectOfType<engine::audio::AudioListener>(); }

void Look::OnFrame() {
  // A listener that goes (its object removed) may be followed by another; look again then.
  if (!AudioListener) AudioListener = runtime().FindObjectOfType<engine::audio::AudioListener>();
  engine::audio::AudioListener* listener = AudioListener.get();
  if (!listener) {
    if (!reportedMissing_) log().Warning("Look on '" + object().name() + "': the scene has no audio listener to face; it waits for one");
    reportedMissing_ = true;
    return;
  }
  reportedMissing_ = false;
  transform().LookAt(listener->transform().position(), common::Vector3::Up());
}

}  // namespace camera
