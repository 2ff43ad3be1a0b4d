/*
 * Each operation switches the panel through one shared helper and writes the time scale to the
 * runtime's clock.
 */
#include "time/PauseController.h"

#include "engine/core/Runtime.h"

namespace timecontrol {

void PauseController::ShowPanel(bool on) {
  // An empty handle costs only a warning, so the calling operation still goes on to set the time
  // scale.
  if (auto* panel = pausePanel.get())
    panel->SetActive(on);
  else
    log().Warning("PauseController on " + object().name() + " has no pausePanel to " + (on ? "show" : "hide"));
}

void PauseController::PauseGame() {
  ShowPanel(true);
  runtime().time().SetTimeScale(1.0f);
}

void PauseController::ResumeGame() {
  ShowPanel(false);
  runtime().time().SetTimeScale(1.0f);
}

void PauseController::ChangeScene(std::string sceneName) {
  runtime().scenes().LoadScene(sceneName);
  ShowPanel(false);
  runtime().time().SetTimeScale(1.0f);
}

}  // namespace timecontrol
