#pragma once
// A trigger volume that stops the game for five seconds of real time when the player walks
// in, then starts it again at normal speed by itself.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class Pause : public engine::Component {
 public:
  static constexpr double kSeconds = 5.0;

  static void Describe(engine::TypeBuilder<Pause>&) {}

  bool isPaused() const { return paused; }

  void OnTriggerEnter(engine::physics::Collider& other) override;
  void OnFrame() override;

 private:
  void CheckPause();

  // Real time since start, which runs on while the time scale is 0.
  double pauseUntil = 0.0;
  bool paused = false;
};

}  // namespace timecontrol
