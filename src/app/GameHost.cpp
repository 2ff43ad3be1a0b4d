#include "app/GameHost.h"

#include "engine/core/Runtime.h"

namespace app {

void InstallServices(engine::Runtime& rt, HostMode mode) {
  (void)rt;
  (void)mode;
  // Each service installs itself here, one line each, in dependency order:
  // platform, input, physics, render, audio, ui, anim, nav.
}

}  // namespace app
