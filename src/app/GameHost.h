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
// fresh temporary one when headless. `draw` false installs the null renderer (nothing is drawn,
// cameras still convert screen points): long runs that only check what the game does.
void InstallServices(engine::Runtime& rt, HostMode mode, const std::string& dataFolder = {}, bool draw = true);

}  // namespace app
