// Camera conversions for both projections, on a 1280 x 720 screen without drawing.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"

using namespace engine::render;
using common::Vector3;

namespace {

// About 1.778, the ratio of width to height; half heights are multiplied by it to get half widths.
constexpr float kAspect = 1280.0f / 720.0f;

// Compares each component within 0.001 and puts the label in the message, so a failure in a table
// of cases tells which case and which conversion it was.
void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Runs the cameras on the renderer that draws nothing; the screen size is still there for the
// conversions.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderTypes(rt.types());
    InstallRenderer(rt, RenderMode::Null);
  }
  // Sets the values for both projections, of which the camera uses the ones its mode needs. With a
  // 90 degree field of view the half height equals the distance, since tan 45 is 1, which keeps
  // the expected numbers simple.
  Camera* Make(bool ortho, Vector3 pos, Vector3 euler = {}) {
    engine::SceneObject* o = rt.CreateObject("Camera");
    o->transform().SetPosition(pos);
    o->transform().SetEulerAngles(euler);
    Camera* c = o->AddComponent<Camera>();
    c->orthographic = ortho;
    c->orthographicSize = 5.0f;
    c->fieldOfView = 90.0f;
    c->nearClipPlane = 0.5f;
    return c;
  }
  engine::Runtime rt{rendertest::Options()};
};

// One camera pose and one point, with the results expected from the conversions. The ray is
// expected for the same screen point as the viewport position.
struct Case {
  const char* name;
  bool ortho;
  Vector3 camPos;
  Vector3 camEuler;
  Vector3 viewport;     // x, y in 0..1, z distance in front
  Vector3 world;        // expected ViewportToWorldPoint
  Vector3 rayOrigin;    // expected ScreenPointToRay at the same point
  Vector3 rayDirection;
};

// Sends each point from viewport to world, to screen, to a ray and back again. In "ortho turned
// right" the camera is turned 90 degrees about y and so looks along +x: viewport (0.5, 1) at
// distance 4 lies 4 along x and 5 up, at (4, 5, 0).
TEST_F(CameraTest, ViewportToWorldAndScreenRaysForBothProjections) {
  // Near plane distance, the same as in Make(). Rays are expected to start on that plane, not at
  // the camera: for the perspective top right corner that is (kAspect, 1, 1) scaled by 0.5.
  const float n = 0.5f;
  const Case cases[] = {
      // Orthographic, size 5: 10 units span the screen's height, 10 * 16/9 its width.
      {"ortho centre", true, {0, 0, -10}, {}, {0.5f, 0.5f, 10}, {0, 0, 0}, {0, 0, -10 + n}, {0, 0, 1}},
      {"ortho top right", true, {0, 0, -10}, {}, {1, 1, 10}, {5 * kAspect, 5, 0}, {5 * kAspect, 5, -10 + n}, {0, 0, 1}},
      {"ortho bottom left", true, {1, 2, 0}, {}, {0, 0, 3}, {1 - 5 * kAspect, -3, 3}, {1 - 5 * kAspect, -3, n}, {0, 0, 1}},
      {"ortho turned right", true, {0, 0, 0}, {0, 90, 0}, {0.5f, 1, 4}, {4, 5, 0}, {n, 5, 0}, {1, 0, 0}},
      // Perspective, 90 degrees: at distance z the half height is z and the half width z * 16/9.
      {"persp centre", false, {0, 0, 0}, {}, {0.5f, 0.5f, 5}, {0, 0, 5}, {0, 0, n}, {0, 0, 1}},
      {"persp top right", false, {0, 0, 0}, {}, {1, 1, 1}, {kAspect, 1, 1}, {kAspect * n, n, n},
       Vector3{kAspect, 1, 1}.Normalized()},
      {"persp right edge", false, {0, 1, 0}, {}, {1, 0.5f, 2}, {2 * kAspect, 1, 2}, {kAspect * n, 1, n},
       Vector3{kAspect, 0, 1}.Normalized()},
      {"persp looking down", false, {0, 10, 0}, {90, 0, 0}, {0.5f, 0.5f, 10}, {0, 0, 0}, {0, 10 - n, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    Camera* cam = Make(c.ortho, c.camPos, c.camEuler);
    ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world, std::string(c.name) + ": viewport to world");
    // Viewport 0..1 is scaled to pixels with y growing upwards and z left as the distance, so
    // (0.5, 0.5, 5) becomes (640, 360, 5).
    Vector3 screen = cam->ViewportToScreenPoint(c.viewport);
    EXPECT_NEAR(screen.x, c.viewport.x * 1280.0f, 1e-3f) << c.name;
    EXPECT_NEAR(screen.y, c.viewport.y * 720.0f, 1e-3f) << c.name;
    Ray r = cam->ScreenPointToRay(screen);
    ExpectNear(r.origin, c.rayOrigin, std::string(c.name) + ": ray origin");
    ExpectNear(r.direction, c.rayDirection, std::string(c.name) + ": ray direction");
    // And back: the world point lands on the same pixel at the same depth.
    ExpectNear(cam->WorldToScreenPoint(c.world), {screen.x, screen.y, c.viewport.z},
               std::string(c.name) + ": world to screen");
    ExpectNear(cam->ScreenToViewportPoint(screen), c.viewport, std::string(c.name) + ": screen to viewport");
    // Each case makes its own camera in the same runtime, so the finished one is switched off
    // before the next is made.
    cam->object().SetActive(false);
  }
}

TEST_F(CameraTest, ViewportRectMapsScreenPixelsIntoTheCamerasPart) {
  Camera* cam = Make(true, {0, 0, -10});
  cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // right half of the screen
  EXPECT_EQ(cam->pixelWidth(), 640);
  EXPECT_EQ(cam->pixelHeight(), 720);
  // Pixels are counted from the whole screen's corner, so the camera's own left edge comes off
  // first: (960 - 640) / 640 = 0.5, and 360 / 720 = 0.5.
  ExpectNear(cam->ScreenToViewportPoint({960, 360, 2}), {0.5f, 0.5f, 2}, "centre of the right half");
  ExpectNear(cam->ScreenToViewportPoint({640, 0, 0}), {0, 0, 0}, "its lower left corner");
  // Half the width: the aspect is 640 / 720, so the right edge is 5 * 640 / 720 away.
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {5.0f * 640.0f / 720.0f, 0, 0}, "right edge");
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(rt), nullptr);
  Camera* untagged = Make(false, {});
  Camera* disabled = Make(false, {});
  disabled->object().SetTag("MainCamera");
  // Carries the right tag and was created before the other tagged cameras, yet is passed over
  // while it is disabled.
  disabled->SetEnabled(false);
  Camera* first = Make(false, {});
  first->object().SetTag("MainCamera");
  Camera* second = Make(false, {});
  second->object().SetTag("MainCamera");
  rt.Tick(0.02f);
  EXPECT_EQ(Camera::main(rt), first);
  // The rule reads creation order, not the order cameras were last enabled in.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(rt), first);
  // An inactive object rules its camera out just as a disabled component does, so the next tagged
  // one takes over.
  first->object().SetActive(false);
  EXPECT_EQ(Camera::main(rt), second);
  // Created before the other two tagged cameras, it becomes the main one as soon as it is enabled,
  // although another already held the place.
  disabled->SetEnabled(true);
  EXPECT_EQ(Camera::main(rt), disabled);
  second->object().SetTag("maincamera");  // tags compare exactly
  disabled->object().SetTag("Untagged");
  // No camera qualifies now: the first is inactive, the second's tag differs in case and the
  // third's tag was taken away.
  EXPECT_EQ(Camera::main(rt), nullptr);
  (void)untagged;
}

TEST_F(CameraTest, ScreenSizeFollowsResolutionChangesWithoutAWindow) {
  Screen& s = RendererOf(rt).screen();
  EXPECT_EQ(s.width(), 1280);
  EXPECT_EQ(s.height(), 720);
  Camera* cam = Make(true, {});
  s.SetResolution(1920, 1080, true, 60);
  EXPECT_TRUE(s.fullScreen());
  // The camera was made before the change, so its pixel size has to follow the screen and not stay
  // at the value from creation.
  EXPECT_EQ(cam->pixelWidth(), 1920);
  EXPECT_EQ(s.currentResolution(), (Resolution{1920, 1080, 60}));
  auto list = s.resolutions();
  ASSERT_FALSE(list.empty());
  // The earlier size is still offered in the list after the switch to another one.
  EXPECT_NE(std::find(list.begin(), list.end(), Resolution{1280, 720, 60}), list.end());
  s.SetOrientation(ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(s.orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
