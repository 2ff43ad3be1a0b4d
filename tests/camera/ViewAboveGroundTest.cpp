// A drag that lowers the Sandbox's tilted orthographic view must not take it under the ground:
// the camera slides back along its viewing axis, the picture stays as the drag left it, and the
// ground reaches the bottom edge instead of the sky's haze.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <string>

#include "app/GameHostFixture.h"
#include "camera/TouchCamera.h"
#include "camera/ViewAboveGround.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game_test {
namespace {

using common::Vector2;
using common::Vector3;
using engine::SceneObject;

class ViewAboveGroundTest : public game_host_test::GameHostTest {};

TEST_F(ViewAboveGroundTest, KeepsTheLowestCornerOfTheNearPlaneAboveTheGroundAndThePictureUnchanged) {
  struct Case {
    const char* what;
    bool orthographic;
    float pitch, roll, height;
    bool slides;
  };
  const Case cases[] = {
      {"tilted down, under the ground", true, 10, 0, -3, true},
      {"tilted down, its lower edge just in the ground", true, 10, 0, 4, true},
      {"tilted and turned about the view", true, 10, 30, 4, true},
      {"tilted down, well above", true, 10, 0, 20, false},
      {"level", true, 0, 0, -3, false},
      {"perspective", false, 10, 0, -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = rt.CreateObject("Camera");
    o->transform().SetPosition({1, c.height, -12});
    o->transform().SetLocalRotation(common::Quaternion::Euler({c.pitch, 0, c.roll}));
    auto* cam = o->AddComponent<engine::render::Camera>();
    cam->orthographic = c.orthographic;
    cam->orthographicSize = 6;
    auto* keep = o->AddComponent<camera::ViewAboveGround>();
    const Vector3 before = o->transform().position();
    const Vector2 pixels[] = {{0, 0}, {static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())}};
    Vector3 under[2];
    for (int i = 0; i < 2; ++i) under[i] = cam->ScreenToWorldPoint({pixels[i].x, pixels[i].y, 50.0f});
    keep->Apply();
    const Vector3 moved = o->transform().position() - before;
    EXPECT_EQ(moved.Magnitude() > 1e-4f, c.slides);
    // Along the viewing axis only: every pixel shows the same line of the world as before.
    EXPECT_LT(Vector3::Cross(moved, o->transform().forward()).Magnitude(), 1e-3f);
    if (c.slides) {
      for (int i = 0; i < 2; ++i) {
        const Vector3 now = cam->ScreenToWorldPoint({pixels[i].x, pixels[i].y, 50.0f}) - under[i];
        EXPECT_LT(Vector3::Cross(now, o->transform().forward()).Magnitude(), 1e-3f) << "corner " << i;
      }
      // Every corner of the near plane is at or above the ground.
      for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f}) {
          const Vector3 corner = cam->ViewportToWorldPoint({x, y, cam->nearClipPlane});
          EXPECT_GT(corner.y, -1e-3f) << x << ", " << y;
        }
    }
    rt.Destroy(o);
    rt.Tick(0.0f);
  }
}

struct Shot {
  int width = 0, height = 0;
  unsigned char* rgb = nullptr;
  explicit Shot(const std::string& path) {
    int n = 0;
    rgb = stbi_load(path.c_str(), &width, &height, &n, 3);
  }
  ~Shot() { stbi_image_free(rgb); }
  // Share of the bottom row's pixels near the colour (r, g, b).
  double BottomRowNear(const engine::render::Camera& cam) const {
    const auto& hz = cam.horizonColour;
    int near = 0;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = rgb + (static_cast<std::size_t>(height - 1) * width + x) * 3;
      const int d = std::abs(p[0] - static_cast<int>(hz.r * 255)) + std::abs(p[1] - static_cast<int>(hz.g * 255)) +
                    std::abs(p[2] - static_cast<int>(hz.b * 255));
      near += d < 40 ? 1 : 0;
    }
    return static_cast<double>(near) / width;
  }
};

// The shipped Sandbox, played as a player plays it: one finger drags upwards across most of the
// view, which lowers the view far under the ground's level.
TEST_F(ViewAboveGroundTest, TheSandboxShowsGroundAlongTheBottomAfterADragThatLowersTheView) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  if (SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
  auto* cam = engine::render::Camera::main(rt);
  ASSERT_NE(cam, nullptr);
  ASSERT_TRUE(engine::render::RendererOf(rt).drawing());
  using engine::input::InputEvent;
  engine::input::ReplayScript script;
  const float h = static_cast<float>(cam->pixelHeight());
  const Vector2 from{400.0f, h * 0.1f}, to{400.0f, h * 0.9f};
  script.events.push_back({2, -1, false, InputEvent::TouchDown(0, from)});
  for (int k = 1; k <= 10; ++k)
    script.events.push_back({2 + k, -1, false, InputEvent::TouchMove(0, from + (to - from) * (k / 10.0f))});
  script.events.push_back({14, -1, false, InputEvent::TouchUp(0, to)});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  const float startHeight = cam->transform().position().y;
  for (int f = 0; f < 20; ++f) rt.Tick(1.0f / 60.0f);
  // The drag went through: the view shows what lay above it (the camera sits further back).
  EXPECT_LT(cam->transform().position().z, -20.0f);
  EXPECT_GT(cam->transform().position().y, startHeight - 1.0f);
  test_support::TempFolder tmp;
  const std::string path = tmp.path() + "/low.png";
  ASSERT_TRUE(engine::render::RendererOf(rt).CaptureScreenshot(path));
  rt.Tick(1.0f / 60.0f);
  Shot shot(path);
  ASSERT_NE(shot.rgb, nullptr);
  EXPECT_LT(shot.BottomRowNear(*cam), 0.01) << "the sky's haze shows along the bottom edge";
}

}  // namespace
}  // namespace game_test
