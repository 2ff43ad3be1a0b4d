#pragma once
// The operations behind a pause panel. Showing the panel does not stop the game: the world
// runs on behind it, and every operation leaves the time scale at 1.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class PauseController : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> pausePanel;

  static void Describe(engine::TypeBuilder<PauseController>& t) {
    t.Field("pausePanel", &PauseController::pausePanel)
        .Operation("PauseGame", &PauseController::PauseGame)
        .Operation("ResumeGame", &PauseController::ResumeGame)
        .Operation("ChangeScene", &PauseController::ChangeScene);
  }

  void PauseGame();
  void ResumeGame();
  // The load follows at the end of the frame, after the panel is hidden.
  void ChangeScene(std::string sceneName);

 private:
  void ShowPanel(bool on);
};

}  // namespace timecontrol
