// Plays a scene without a person: loads it, feeds an input replay when given, runs a number of
// frames of a fixed length, prints the log and can write the scene's objects as JSON.
//
//   sandbox_scenario --scene NAME [--frames N] [--dt SECONDS] [--replay FILE] [--dump FILE]
//                    [--content DIR] [--screenshot FILE.png] [--data DIR] [--nodraw]
//
// --screenshot writes what the last frame drew to a PNG (offscreen drawing when headless).
// A replay that times its frames (every recording does) runs them at those lengths; --dt is the
// length of the frames it does not time.
// --data keeps the files the game writes (settings, preferences, profile) in DIR, so that a run
// can be checked afterwards; without it they go to a temporary folder that is removed at the end.
// --nodraw runs without drawing anything (long replays that check only what the game does).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "app/SceneDump.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/input/Input.h"
#include "engine/platform/StopSignals.h"

namespace {

struct Options {
  std::string scene;
  int frames = 60;
  float dt = 1.0f / 60.0f;
  std::string replay;
  std::string dump;
  std::string content;
  std::string screenshot;
  std::string data;
  bool draw = true;
};

int Usage(const char* why) {
  std::fprintf(stderr, "sandbox_scenario: %s\nusage: sandbox_scenario --scene NAME [--frames N] [--dt SECONDS] "
               "[--replay FILE] [--dump FILE] [--content DIR] [--screenshot FILE.png] [--data DIR] [--nodraw]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "sandbox_scenario: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--scene") opt.scene = next("--scene");
    else if (a == "--frames") opt.frames = std::atoi(next("--frames"));
    else if (a == "--dt") opt.dt = std::strtof(next("--dt"), nullptr);
    else if (a == "--replay") opt.replay = next("--replay");
    else if (a == "--dump") opt.dump = next("--dump");
    else if (a == "--content") opt.content = next("--content");
    else if (a == "--screenshot") opt.screenshot = next("--screenshot");
    else if (a == "--data") opt.data = next("--data");
    else if (a == "--nodraw") opt.draw = false;
    else return Usage(("unknown option " + a).c_str());
  }
  if (opt.scene.empty()) return Usage("--scene is required");
  if (opt.frames < 0 || !(opt.dt > 0.0f)) return Usage("--frames must be >= 0 and --dt > 0");
  if (!opt.screenshot.empty() && opt.frames < 1) return Usage("--screenshot needs at least one frame");
  if (!opt.screenshot.empty() && !opt.draw) return Usage("--screenshot needs drawing (no --nodraw)");

  engine::RuntimeOptions ro;
  ro.contentDir = opt.content;
  ro.echoLog = true;
  engine::Runtime rt(ro);
  app::RegisterAllTypes(rt.types());
  app::InstallServices(rt, app::HostMode::Headless, opt.data, opt.draw);
  if (rt.contentDir().empty()) {
    rt.log().Error("No content folder found");
    return 1;
  }
  auto* input = rt.Service<engine::input::Input>();
  if (!opt.replay.empty()) {
    // A refused replay has logged why; running the scene without it would prove nothing.
    if (!input || !input->LoadReplay(opt.replay)) return 1;
  }
  if (!rt.scenes().LoadNow(opt.scene)) return 1;
  // After every service has started: SDL installs handlers of its own that only queue an event.
  engine::platform::WatchStopSignals();
  int timedFrames = 0;  // frames whose length the replay gave
  int framesRun = 0;
  for (int f = 0; f < opt.frames && !rt.quitRequested(); ++f) {
    if (engine::platform::StopRequested()) {
      rt.log().Warning("Stopped by a signal after " + std::to_string(f) + " frames");
      rt.Quit();
      return 1;
    }
    // Asked for before the last frame, written at its end (after the GUI has drawn).
    if (f == opt.frames - 1 && !opt.screenshot.empty() &&
        !engine::render::RendererOf(rt).CaptureScreenshot(opt.screenshot))
      return 1;
    std::optional<float> recorded = input ? input->ReplayFrameTime() : std::nullopt;
    if (recorded) ++timedFrames;
    rt.Tick(recorded ? *recorded : opt.dt);
    ++framesRun;
  }
  if (!opt.screenshot.empty() && engine::render::RendererOf(rt).capturesWritten() == 0) {
    rt.log().Error("No screenshot was written to " + opt.screenshot);
    return 1;
  }
  if (!opt.dump.empty()) {
    std::ofstream out(opt.dump);
    out << app::DumpScene(rt).dump(2) << "\n";
    if (!out) {
      rt.log().Error("Cannot write " + opt.dump);
      return 1;
    }
  }
  // Says how long the frames were: the replay's own lengths where it gave them, --dt elsewhere.
  const int untimed = framesRun - timedFrames;
  std::string lengths;
  char dt[32];
  std::snprintf(dt, sizeof dt, "%.4f s", static_cast<double>(opt.dt));
  if (timedFrames == 0) lengths = std::string("frames of ") + dt;
  else if (untimed == 0) lengths = "frames timed by the replay";
  else lengths = "frames (" + std::to_string(timedFrames) + " timed by the replay, " + std::to_string(untimed) + " of " + dt + ")";
  std::printf("scenario: %s ran %d %s\n", opt.scene.c_str(), framesRun, lengths.c_str());
  return 0;
}
