#pragma once
// Keeps its object turned towards the scene's audio listener, the point the player hears from,
// with the world's up as up. Without a listener it sits the frame out (and says so once).
#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class Look : public engine::Component {
 public:
  engine::Handle<engine::audio::AudioListener> AudioListener;  // found at start

  static void Describe(engine::TypeBuilder<Look>& t) { t.Field("AudioListener", &Look::AudioListener); }

  void OnStart() override;
  void OnFrame() override;

 private:
  bool reportedMissing_ = false;
};

}  // namespace camera
