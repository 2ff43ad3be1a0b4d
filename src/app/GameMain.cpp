// The game. Takes no options: configuration is scene data, the settings file and preferences.
//
// Opens a window and runs the first scene of the build list until the player quits. Without a
// display it says so, draws offscreen for a few seconds to show the scene runs, and stops.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/FramePacer.h"
#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/core/Runtime.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/Renderer.h"

int main(int /*argc*/, char** /*argv*/) {
  engine::Runtime rt;
  app::RegisterAllTypes(rt.types());
  app::InstallServices(rt, app::HostMode::Game);
  if (rt.contentDir().empty()) {
    rt.log().Error("No content folder found next to the game");
    return 1;
  }
  const auto& build = rt.scenes().buildList();
  if (build.empty()) {
    rt.log().Error("The build list (scenes/build.json) names no scene");
    return 1;
  }
  // Build index 0 is the loading screen: it asks for advert consent and moves on to index 1.
  const std::string first = build.front();
  if (!rt.scenes().LoadNow(first)) return 1;

  engine::render::Renderer& renderer = engine::render::RendererOf(rt);
  const bool windowed = renderer.mode() == engine::render::RenderMode::Window;
  const double headlessSeconds = 5.0;
  if (!windowed)
    std::printf("game: no display available; running scene \"%s\" %s for %.0f s instead (nothing is shown)\n",
                first.c_str(), renderer.drawing() ? "with offscreen drawing" : "without drawing",
                headlessSeconds);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start;
  const app::FramePacing pacing = app::ReadFramePacing(rt);
  long frames = 0;
  // After every service has started: SDL's own handlers only queue a quit event, which a run
  // without a window never reads.
  engine::platform::WatchStopSignals();
  while (!rt.quitRequested()) {
    // Quit as the player would: the quit hooks save what they keep.
    if (engine::platform::StopRequested()) {
      rt.Quit();
      break;
    }
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    rt.Tick(dt);
    ++frames;
    if (!windowed && std::chrono::duration<double>(Clock::now() - start).count() >= headlessSeconds) break;
    // The window's state and display, read each frame: the player may minimise it or drag it
    // to another screen.
    bool background = false;
    int refreshHz = 0;
    if (SDL_Window* window = windowed ? SDL_GL_GetCurrentWindow() : nullptr) {
      const Uint32 flags = SDL_GetWindowFlags(window);
      // Not focus: a window beside another one the player works in is still watched.
      background = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
      SDL_DisplayMode mode{};
      if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0) refreshHz = mode.refresh_rate;
    }
    const auto minFrame = app::MinFrameTime(pacing, renderer.quality().vSyncCount(), refreshHz, background);
    auto spent = Clock::now() - now;
    if (spent < minFrame) std::this_thread::sleep_for(minFrame - spent);
  }
  double took = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("game: %ld frames in %.1f s (%.0f per second)\n", frames, took, took > 0 ? frames / took : 0.0);
  return 0;
}
