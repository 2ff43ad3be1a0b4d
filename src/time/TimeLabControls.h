#pragma once
// The time lab's controls. Slow motion, the speed toggle and the rewind's own polling all read
// the primary pointer, which is also what presses the on-screen buttons, so this component
// decides each frame which of them hear it:
//   - slow motion runs only while the "Slow" button is held (and one frame more, in which it
//     writes normal speed back);
//   - the speed toggle hears only a press that lands on the "Speed" button;
//   - the rewind's polling (a click starts it, releasing Return stops it) hears only the mouse
//     in the view: not touches, which look around, and not presses on buttons. On touch the
//     "Rewind" button rewinds while it is held.
// It also shows the time scale and stopped time, lets P open and close the pause panel, and
// walks the player by the on-screen stick or, on the desktop, by the movement keys.
// Its object comes before the time components' in the scene, so it runs first each frame.
#include "camera/FirstPersonWalker.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Joystick.h"
#include "time/PauseController.h"
#include "time/SlowMotion.h"
#include "time/TimeScale.h"

namespace engine::input { class Input; }

namespace timecontrol {

class TimeLabControls : public engine::Component {
 public:
  engine::Handle<SlowMotion> slowMotion;
  engine::Handle<engine::ui::Button> slowButton;
  engine::Handle<TimeScale> timeScale;
  engine::Handle<PauseController> pauseController;
  engine::Handle<engine::ui::Text> status;
  engine::Handle<camera::FirstPersonWalker> walker;
  engine::Handle<engine::ui::Joystick> moveJoystick;

  static void Describe(engine::TypeBuilder<TimeLabControls>& t) {
    t.Field("slowMotion", &TimeLabControls::slowMotion)
        .Field("slowButton", &TimeLabControls::slowButton)
        .Field("timeScale", &TimeLabControls::timeScale)
        .Field("pauseController", &TimeLabControls::pauseController)
        .Field("status", &TimeLabControls::status)
        .Field("walker", &TimeLabControls::walker)
        .Field("moveJoystick", &TimeLabControls::moveJoystick)
        .Operation("StartRewind", &TimeLabControls::StartRewind)
        .Operation("StopRewind", &TimeLabControls::StopRewind)
        .Operation("ToggleSpeed", &TimeLabControls::ToggleSpeed);
  }

  // Every rewindable body of the scene.
  void StartRewind();
  void StopRewind();
  // Bound to the "Speed" button's press: lets the toggle hear this frame's press.
  void ToggleSpeed() { speedArmed_ = true; }

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

 private:
  void ShowStatus();
  void Walk(const engine::input::Input& input);

  bool slowWasHeld_ = false;
  bool speedArmed_ = false;
};

}  // namespace timecontrol
