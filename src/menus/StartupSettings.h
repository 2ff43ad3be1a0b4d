#pragma once
// Puts the player's saved display choices in force when the game starts, before any settings
// screen opens: the settings file "gamesettings.json" (full screen, resolution, texture
// quality, antialiasing, vertical sync) and then the quality screen's stored entries, which
// win where both speak. Lives on the loading screen. A missing file is a first start; a file or
// entry that does not read is reported and the engine's defaults stay for it. It only reads:
// nothing stored is changed.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace menus {

class StartupSettings : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<StartupSettings>& t) {
    t.Operation("ApplySavedSettings", &StartupSettings::ApplySavedSettings);
  }

  void OnCreate() override { ApplySavedSettings(); }
  void ApplySavedSettings();

 private:
  void ApplySettingsFile();
};

}  // namespace menus
