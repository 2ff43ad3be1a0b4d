#pragma once
// The composition root: installs every engine service on a runtime, in dependency order.
namespace engine { class Runtime; }

namespace app {

enum class HostMode {
  Game,      // a window, live input, the sound device
  Headless,  // the scenario runner and tests: offscreen drawing, replayed input, null sound
};

void InstallServices(engine::Runtime& rt, HostMode mode);

}  // namespace app
