#pragma once
// How fast the game loop may go. With vertical sync the display paces the frames; without it
// the loop would draw as fast as the machine allows (the software GL driver takes every core),
// so it is held to the display's refresh rate. Minimised or hidden, the window shows nothing of
// the frames, so they come at a low rate.
//
// Settings: "config/frames.json", all optional:
//   {"capToRefreshRate": true, "fallbackRate": 60, "backgroundRate": 5}
#include <chrono>

namespace engine {
class Runtime;
}

namespace app {

struct FramePacing {
  bool capToRefreshRate = true;  // without vertical sync, no faster than the display refreshes
  int fallbackRate = 60;         // frames a second when the display does not say its rate
  int backgroundRate = 5;        // frames a second while minimised or hidden
};

// The project's pacing; a missing file gives the defaults, a bad value keeps its default with
// an error line naming it.
FramePacing ReadFramePacing(engine::Runtime& rt);

// The shortest time a frame may take; zero where nothing holds the loop back.
std::chrono::microseconds MinFrameTime(const FramePacing& p, int vSyncCount, int refreshHz, bool inBackground);

}  // namespace app
