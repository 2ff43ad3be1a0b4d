// The game loop's frame cap: which rate holds in which state, and what a bad settings file does.
#include <gtest/gtest.h>

#include "app/FramePacer.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"

namespace {

using std::chrono::microseconds;

// Checks the shortest time a frame may take, in microseconds, and the reading of the rates behind
// it. A minimised window is held to the background rate whatever vertical sync or the cap setting
// say; otherwise either of those can bring the limit to 0, meaning no wait.
TEST(FramePacer, TheRateFollowsVerticalSyncTheDisplayAndTheWindowState) {
  const app::FramePacing defaults;
  app::FramePacing uncapped;
  uncapped.capToRefreshRate = false;
  struct Case {
    const char* what;
    const app::FramePacing* pacing;
    int vSync, refreshHz;
    bool background;
    long long micros;
  };
  // Expected times use whole-number division, so 144 Hz gives 6944 microseconds, the fallback of
  // 60 gives 16666 and the background rate of 5 gives 200000.
  const Case cases[] = {
      {"vertical sync paces the frames", &defaults, 1, 144, false, 0},
      {"without it, the display's rate", &defaults, 0, 144, false, 1000000 / 144},
      {"a display that says no rate", &defaults, 0, 0, false, 1000000 / 60},
      {"minimised, with vertical sync", &defaults, 1, 60, true, 1000000 / 5},
      {"minimised, without it", &defaults, 0, 144, true, 1000000 / 5},
      {"cap switched off", &uncapped, 0, 144, false, 0},
      {"cap off, still slow minimised", &uncapped, 0, 144, true, 1000000 / 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::MinFrameTime(*c.pacing, c.vSync, c.refreshHz, c.background).count(), c.micros) << c.what;
}

TEST(FramePacer, TheSettingsFileIsReadAndABadValueKeepsItsDefaultWithAnError) {
  test_support::TempFolder dir;
  // Only the fallback rate of 0 is refused; the two valid settings beside it must still take
  // effect.
  dir.Write("config/frames.json", R"({"capToRefreshRate": false, "fallbackRate": 0, "backgroundRate": 2})");
  engine::Runtime rt(test_support::CapturedLog(dir.path()));
  const app::FramePacing p = app::ReadFramePacing(rt);
  EXPECT_FALSE(p.capToRefreshRate);
  EXPECT_EQ(p.backgroundRate, 2);
  EXPECT_EQ(p.fallbackRate, 60);
  EXPECT_EQ(test_support::CountWith(rt.log(), common::LogLevel::Error, "config/frames.json: /fallbackRate"), 1);
}

}  // namespace
