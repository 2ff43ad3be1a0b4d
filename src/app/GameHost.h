#pragma once
// The composition root: installs every engine service on a runtime, in dependency order.
#include <string>

namespace engine { class Runtime; }

namespace app {

enum class HostMode {
  Game,      // a window, live input, the sound device
  Headless,  // the scenario runner and tests: offscreen drawing, replayed input, null sound
};

// `dataFolder`: where the game keeps its files; empty: the player's own folder in a game, a
// fresh temporary one when headless.
void InstallServices(engine::Runtime& rt, HostMode mode, const std::string& dataFolder = {});

}  // namespace app
