#pragma once
// The game's screen: its size in pixels, full-screen mode, the display's resolutions and the
// orientation setting. With a window it drives the window; offscreen and without drawing it
// keeps the same values for a virtual display, so settings screens work everywhere.
#include <vector>

#include "engine/render/RenderTypes.h"

namespace engine::render {

// What the screen needs of a window; the SDL window implements it.
class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  virtual void DrawableSize(int& w, int& h) const = 0;
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool SetSize(int w, int h, int refreshRate, bool fullScreen) = 0;
  // The display's modes, largest first; empty when the display reports none.
  virtual std::vector<Resolution> DisplayModes() const = 0;
  virtual Resolution DesktopMode() const = 0;
};

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  int width() const;
  int height() const;
  bool fullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  // The display's resolutions (width, height, refresh rate), smallest first. A display that
  // reports none (offscreen, no drawing) gets a fixed list of landscape sizes at 60 Hz.
  std::vector<Resolution> resolutions() const;
  // The window's size, and the refresh rate of the display (60 when it reports none).
  Resolution currentResolution() const;
  // Resizes the window (or the virtual screen) and sets full-screen mode.
  void SetResolution(int width, int height, bool fullScreen, int refreshRate = 0);
  // Recorded on desktop; on phones the game stays in landscape either way.
  ScreenOrientation orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }

  // The renderer's hook; null means a virtual display.
  void AttachBackend(ScreenBackend* backend) { backend_ = backend; }

 private:
  ScreenBackend* backend_ = nullptr;
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  int refreshRate_ = 60;
  bool fullScreen_ = false;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
};

}  // namespace engine::render
