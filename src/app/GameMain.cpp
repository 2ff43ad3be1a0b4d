// The game. Takes no options: configuration is scene data, the settings file and preferences.
#include <chrono>
#include <cstdio>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/core/Runtime.h"

int main() {
  engine::Runtime rt;
  app::RegisterAllTypes(rt.types());
  app::InstallServices(rt, app::HostMode::Game);
  if (rt.contentDir().empty()) {
    rt.log().Error("No content folder found next to the game");
    return 1;
  }
  const auto& build = rt.scenes().buildList();
  if (build.empty() || !rt.scenes().LoadNow(build.front())) return 1;
  // No window yet: run the first scene headless for a few seconds of game time and report it.
  rt.log().Info("No window in this build: running scene \"" + build.front() + "\" headless for 3 s");
  auto last = std::chrono::steady_clock::now();
  const int frames = 180;
  for (int f = 0; f < frames && !rt.quitRequested(); ++f) rt.Tick(1.0f / 60.0f);
  auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
  std::printf("game: ran %d frames of scene \"%s\" headless in %.3f s, %zu objects\n", frames, build.front().c_str(),
              took, rt.objectCount());
  return 0;
}
