// Starting to draw where it cannot be done as asked: the fallbacks and what they say. These
// need a process in which no renderer has started the video subsystem yet (an offscreen
// renderer keeps it loaded for the rest of the process), so this file comes first in the
// binary and ctest runs each case on its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderTestUtil.h"

using namespace engine::render;
using namespace rendertest;

namespace {

constexpr int kW = 320, kH = 180;

bool VideoAlreadyStarted() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

TEST(RenderFallbackTest, WithoutAGlContextItSaysSoAndTheRuntimeCarriesOn) {
  if (VideoAlreadyStarted()) GTEST_SKIP() << "an earlier renderer in this process holds the video subsystem";
  engine::Runtime rt{Options()};
  RegisterRenderTypes(rt.types());
  RenderOptions o;
  o.width = kW;
  o.height = kH;
  o.offscreenDriver = "nosuchdriver";
  Renderer& r = InstallRenderer(rt, RenderMode::Offscreen, o);
  EXPECT_EQ(r.mode(), RenderMode::Null);
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Error, "No GL context (video start failed: "), 1);
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Error, "): running without drawing"), 1);
  AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({1, 0, 0, 1}));
  Camera* cam = AddCamera(rt, {0, 2, -4}, {0, 0, 0});
  for (int i = 0; i < 3; ++i) rt.Tick(0.016f);
  EXPECT_EQ(r.lastFrameStats().drawCalls, 0);
  EXPECT_EQ(r.screen().width(), kW) << "the screen keeps its size for the cameras";
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 0}).x, kW / 2.0f, 0.5f);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 1) << "one line, not one per frame";
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "a failed start leaves nothing running";
}

// The environment names a video driver this machine cannot start (x11 without a display).
TEST(RenderFallbackTest, AWindowThatCannotOpenFallsBackToOffscreenDrawingAndSaysSo) {
  if (VideoAlreadyStarted()) GTEST_SKIP() << "an earlier renderer in this process holds the video subsystem";
  const char* old = std::getenv("SDL_VIDEODRIVER");
  std::string saved = old ? old : "";
  ::setenv("SDL_VIDEODRIVER", "nosuchdriver", 1);
  engine::Runtime rt{Options()};
  RegisterRenderTypes(rt.types());
  RenderOptions o;
  o.width = kW;
  o.height = kH;
  Renderer& r = InstallRenderer(rt, RenderMode::Window, o);
  if (old) ::setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else ::unsetenv("SDL_VIDEODRIVER");
  ASSERT_EQ(r.mode(), RenderMode::Offscreen);
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Warning, "No display available (video start failed: "), 1);
  EXPECT_EQ(CountLogLines(rt.log(), common::LogLevel::Warning, "): drawing offscreen instead"), 1);
  AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({0.9f, 0.1f, 0.1f, 1}));
  AddCamera(rt, {0, 2.5f, -4}, {0, 0.5f, 0});
  AddSun(rt, {60, 120, 0});
  std::string path = TempPng("fallback");
  rt.Tick(0.016f);
  ASSERT_TRUE(r.CaptureScreenshot(path));
  rt.Tick(0.016f);
  Image img;
  ASSERT_TRUE(LoadPng(path, img));
  EXPECT_GT(CountPixels(img, [](uint8_t r8, uint8_t g, uint8_t b) { return r8 > 40 && r8 > g * 2 && r8 > b * 2; }), 300);
}

}  // namespace
