// A session played live through the game's own host (clicks arrive through SDL's event queue,
// as a person's do), recorded with Shift+F9 after the scene has already been played for a
// while, replays in the scenario runner to the same pose of every body. The throws before the
// recording leave the physics world with a history of its own; a scene load must not carry it
// into the recorded run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "app/SceneDump.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kRecordedFrames = 5000;
constexpr int kThrowEvery = 200;  // 25 throws in the recording

// Every body's pose, in creation order, as the scene dump writes it: equal text, equal poses.
std::string BodyPoses(const Json& dump, int* bodies) {
  std::ostringstream out;
  *bodies = 0;
  for (const Json& o : dump["objects"]) {
    bool hasBody = false;
    for (const Json& c : o["components"]) hasBody = hasBody || c["type"] == "RigidBody";
    if (!hasBody) continue;
    ++*bodies;
    out << o["path"].get<std::string>() << ' ' << o["position"].dump() << ' ' << o["rotation"].dump() << '\n';
  }
  return out.str();
}

// Opens SDL's video with a hidden window of the screen's size, so that pushed mouse events
// arrive in the game's own pixels.
struct HiddenWindow {
  HiddenWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("replay test", 0, 0, engine::render::Screen::kDefaultWidth,
                              engine::render::Screen::kDefaultHeight, SDL_WINDOW_HIDDEN);
    if (!window) return;
    id = SDL_GetWindowID(window);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~HiddenWindow() {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void Key(SDL_Scancode sc, bool down) const {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  }
  void Click(int x, int y, bool down) const {
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.windowID = id;
    m.motion.x = x;
    m.motion.y = y;
    SDL_PushEvent(&m);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  SDL_Window* window = nullptr;
  uint32_t id = 0;
};

// Somewhere in the middle of the view, clear of the buttons and the banner, a little different
// each time so the balls strike the walls, the pillar and the ground in turn.
void ThrowPoint(int n, int& x, int& y) {
  const int w = engine::render::Screen::kDefaultWidth, h = engine::render::Screen::kDefaultHeight;
  x = w * (30 + (n * 37) % 40) / 100;
  y = h * (38 + (n * 23) % 26) / 100;
}

TEST(ReplayDeterminism, ALiveRecordingOfThrowsReplaysInTheRunnerToTheSamePoseOfEveryBody) {
  test_support::TempFolder tmp;
  const fs::path dir = tmp.path();
  fs::create_directories(dir / "data");
  fs::create_directories(dir / "rec");
  HiddenWindow sdl;
  ASSERT_NE(sdl.window, nullptr) << SDL_GetError();

  int liveBodies = 0;
  std::string livePoses;
  {
    engine::Runtime rt(test_support::CapturedLog());
    app::RegisterAllTypes(rt.types());
    app::InstallServices(rt, app::HostMode::Game, (dir / "data").string(), /*draw=*/false);
    auto* input = rt.Service<engine::input::Input>();
    ASSERT_NE(input, nullptr);
    input->SetRecordingFolder((dir / "rec").string());
    ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));

    // Played before the recording: balls thrown, bricks knocked about, bodies woken.
    int x = 0, y = 0;
    for (int i = 0; i < 600; ++i) {
      if (i % 100 == 10) {
        ThrowPoint(i / 100, x, y);
        sdl.Click(x, y, true);
      }
      if (i % 100 == 12) sdl.Click(x, y, false);
      rt.Tick(kFrame);
    }

    // Shift+F9: the scene restarts at the end of this frame and the recording starts with it.
    sdl.Key(SDL_SCANCODE_LSHIFT, true);
    sdl.Key(SDL_SCANCODE_F9, true);
    rt.Tick(kFrame);
    sdl.Key(SDL_SCANCODE_F9, false);
    sdl.Key(SDL_SCANCODE_LSHIFT, false);
    ASSERT_TRUE(input->recording());

    int throws = 0;
    for (int i = 0; i < kRecordedFrames - 1; ++i) {
      if (i % kThrowEvery == 50) {
        ThrowPoint(throws++, x, y);
        sdl.Click(x, y, true);
      }
      if (i % kThrowEvery == 53) sdl.Click(x, y, false);
      rt.Tick(kFrame);
    }
    // F9 in the last recorded frame ends the recording.
    sdl.Key(SDL_SCANCODE_F9, true);
    rt.Tick(kFrame);
    sdl.Key(SDL_SCANCODE_F9, false);
    ASSERT_FALSE(input->recording());
    ASSERT_GE(throws, 20);

    const Json dump = app::DumpScene(rt);
    livePoses = BodyPoses(dump, &liveBodies);
  }

  std::vector<fs::path> recordings;
  for (const auto& e : fs::directory_iterator(dir / "rec")) recordings.push_back(e.path());
  ASSERT_EQ(recordings.size(), 1u);
  {
    std::ifstream in(recordings[0]);
    const Json recording = Json::parse(in, nullptr, false);
    ASSERT_TRUE(recording.is_array());
    int frameTimes = 0, presses = 0;
    for (const Json& e : recording) {
      if (e.value("event", "") == "frameTime") ++frameTimes;
      if (e.value("event", "") == "buttonDown") ++presses;
    }
    EXPECT_EQ(frameTimes, kRecordedFrames);
    EXPECT_GE(presses, 20) << "every throw is in the recording";
  }

  const fs::path replayDump = dir / "replayed.json";
  // A cross build's runner cannot execute on the host by itself: it goes through the emulator.
  const std::string emulator = SANDBOX_TEST_EMULATOR;
  const std::string prefix = emulator.empty() ? std::string() : emulator + " ";
  const std::string command = prefix + "\"" + SANDBOX_SCENARIO_RUNNER + "\" --scene Sandbox --nodraw --frames " +
                              std::to_string(kRecordedFrames) + " --replay \"" + recordings[0].string() +
                              "\" --dump \"" + replayDump.string() + "\" --content \"" +
                              test_support::ShippedContent() + "\" > \"" + (dir / "runner.log").string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  // Read before any verdict: the folder, and the runner's log with it, goes when the test ends.
  const std::string runnerLog = test_support::Slurp((dir / "runner.log").string());
  ASSERT_EQ(status, 0) << "runner failed:\n" << runnerLog;
  EXPECT_NE(runnerLog.find("scenario: Sandbox ran 5000 frames timed by the replay"), std::string::npos) << runnerLog;

  std::ifstream in(replayDump);
  const Json replayed = Json::parse(in, nullptr, false);
  ASSERT_FALSE(replayed.is_discarded());
  int replayedBodies = 0;
  const std::string replayedPoses = BodyPoses(replayed, &replayedBodies);
  EXPECT_GT(liveBodies, 100) << "the balls, the walls' loose bricks and the pieces are bodies";
  EXPECT_EQ(replayedBodies, liveBodies);
  EXPECT_EQ(std::hash<std::string>{}(replayedPoses), std::hash<std::string>{}(livePoses));
  if (replayedPoses != livePoses) {
    // The first body that went its own way, to start the search from.
    std::istringstream a(livePoses), b(replayedPoses);
    std::string la, lb;
    while (std::getline(a, la) && std::getline(b, lb))
      if (la != lb) {
        ADD_FAILURE() << "live:     " << la << "\nreplayed: " << lb;
        break;
      }
  }
}

}  // namespace
}  // namespace app_test
