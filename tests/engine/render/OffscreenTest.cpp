// Real drawing through SDL's offscreen driver and Mesa: what lands in a captured PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "RenderTestUtil.h"
#include "engine/render/Effects.h"

using namespace engine::render;
using namespace rendertest;
using common::Colour;
using common::Vector3;

namespace {

constexpr int kW = 320, kH = 180;

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(rt.types());
    RenderOptions o;
    o.width = kW;
    o.height = kH;
    renderer = &InstallRenderer(rt, RenderMode::Offscreen, o);
    ASSERT_EQ(renderer->mode(), RenderMode::Offscreen) << "offscreen GL must work on this machine";
  }

  void TearDown() override {
    if (HasFailure())
      for (const auto& e : rt.log().Entries()) std::printf("log: %s\n", e.text.c_str());
  }

  // A grey ground, a red cube on it, a camera looking down at it and a sun.
  void BuildScene() {
    ground = AddBox(rt, "Ground", {0, -0.5f, 0}, {20, 1, 20}, Coloured({0.6f, 0.6f, 0.6f, 1}));
    cube = AddBox(rt, "Cube", {0, 0.5f, 0}, {1, 1, 1}, Coloured({0.9f, 0.1f, 0.1f, 1}));
    camera = AddCamera(rt, {0, 2.5f, -4}, {0, 0.5f, 0});
    sun = AddSun(rt, {60, 120, 0});
  }

  Image Capture(const std::string& name) {
    std::string path = TempPng(name);
    std::filesystem::remove(path);
    rt.Tick(1.0f / 60.0f);
    EXPECT_TRUE(renderer->CaptureScreenshot(path));
    rt.Tick(1.0f / 60.0f);
    Image img;
    EXPECT_TRUE(LoadPng(path, img)) << "capture " << path << " does not decode";
    return img;
  }

  engine::Runtime rt{Options()};
  Renderer* renderer = nullptr;
  engine::SceneObject* ground = nullptr;
  engine::SceneObject* cube = nullptr;
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

bool Reddish(uint8_t r, uint8_t g, uint8_t b) { return r > 40 && r > g * 2 && r > b * 2; }
bool Sky(uint8_t r, uint8_t g, uint8_t b) { return std::abs(r - 48) < 6 && std::abs(g - 76) < 6 && std::abs(b - 120) < 6; }

TEST_F(OffscreenTest, CaptureOfALitSceneHasTheScreenSizeAndShowsTheObjects) {
  BuildScene();
  Image img = Capture("lit");
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  int red = CountPixels(img, Reddish);
  int sky = CountPixels(img, Sky);
  int greyGround = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) {
    return r > 40 && std::abs(r - g) < 8 && std::abs(g - b) < 8;
  });
  int total = kW * kH;
  EXPECT_GT(red, total / 50) << "the red cube is visible";
  EXPECT_GT(sky, total / 20) << "the background colour shows above the ground";
  EXPECT_GT(greyGround, total / 5) << "the ground fills the lower part";
  // Lit: the cube's faces facing the sun and away from it differ in brightness.
  int brightRed = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return Reddish(r, g, b) && r > 170; });
  int darkRed = CountPixels(img, [](uint8_t r, uint8_t g, uint8_t b) { return Reddish(r, g, b) && r < 120; });
  EXPECT_GT(brightRed, 0);
  EXPECT_GT(darkRed, 0);
  // The top of the picture is sky, the bottom is ground.
  EXPECT_TRUE(Sky(img.At(kW / 2, 2)[0], img.At(kW / 2, 2)[1], img.At(kW / 2, 2)[2]));
  EXPECT_FALSE(Sky(img.At(kW / 2, kH - 3)[0], img.At(kW / 2, kH - 3)[1], img.At(kW / 2, kH - 3)[2]));
}

}  // namespace
