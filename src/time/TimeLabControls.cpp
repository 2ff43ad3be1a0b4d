#include "time/TimeLabControls.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "time/Pause.h"
#include "time/TimeBody1.h"
#include "time/TimeManager.h"

namespace timecontrol {

void TimeLabControls::StartRewind() {
  for (TimeBody1* body : runtime().FindObjectsOfType<TimeBody1>()) body->StartRewind();
}

void TimeLabControls::StopRewind() {
  for (TimeBody1* body : runtime().FindObjectsOfType<TimeBody1>()) body->StopRewind();
}

// The toggle stays enabled in the scene so that it has started; OnFrame lets it run only in
// frames armed by the Speed button.
void TimeLabControls::OnStart() {
  if (auto* slow = slowMotion.get()) slow->enableSloMo = false;
}

void TimeLabControls::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  const bool slowHeld = slowButton && slowButton->held;
  if (auto* slow = slowMotion.get()) slow->enableSloMo = slowHeld || slowWasHeld_;
  slowWasHeld_ = slowHeld;

  if (auto* toggle = timeScale.get()) toggle->SetEnabled(speedArmed_);
  speedArmed_ = false;

  if (input && input->touchCount() == 0) {
    auto* events = runtime().FindObjectOfType<engine::ui::EventSystem>();
    const bool onButton = input->PointerPressed(0) && events && events->IsPointerOverUI();
    if (!onButton)
      for (TimeBody1* body : runtime().FindObjectsOfType<TimeBody1>()) body->TimeBack();
  }

  if (input && input->KeyPressed(engine::input::Key::P))
    if (auto* pause = pauseController.get()) {
      auto* panel = pause->pausePanel.get();
      if (panel && panel->activeSelf())
        pause->ResumeGame();
      else
        pause->PauseGame();
    }
  if (input) Walk(*input);
}

// After every frame hook, so the line shows what this frame's writers left.
void TimeLabControls::OnLateFrame() { ShowStatus(); }

void TimeLabControls::Walk(const engine::input::Input& input) {
  auto* body = walker.get();
  if (!body) return;
  // The walker adds the movement keys itself; the stick is the touch form.
  (void)input;
  body->runAxis = moveJoystick ? moveJoystick->Direction() : common::Vector2{};
}

void TimeLabControls::ShowStatus() {
  auto* text = status.get();
  if (!text) return;
  const auto& clock = runtime().time();
  char line[96];
  std::snprintf(line, sizeof line, "Time scale %.2f   step %.4f s", static_cast<double>(clock.timeScale()),
                static_cast<double>(clock.fixedDeltaTime()));
  std::string shown = line;
  if (TimeManager* manager = TimeManager::Find(runtime()); manager && manager->TimeIsStopped) shown += "\nTIME STOPPED";
  for (Pause* zone : runtime().FindObjectsOfType<Pause>())
    if (zone->isPaused()) {
      shown += "\nPAUSED for 5 s";
      break;
    }
  for (TimeBody1* body : runtime().FindObjectsOfType<TimeBody1>())
    if (body->rewinding()) {
      shown += "\nREWINDING";
      break;
    }
  text->text = shown;
}

}  // namespace timecontrol
