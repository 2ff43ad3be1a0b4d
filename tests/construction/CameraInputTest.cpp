// The construction kit's camera inputs: one-finger pan and pinch zoom by touch (standing still
// while a ghost is out), keys and the wheel on the desktop, and the zoom limits of both.
#include "construction/ConstructionFixture.h"

#include <cmath>
#include <vector>

#include "construction/KeyboardAndMouseInput.h"
#include "construction/TouchInput.h"

namespace construction_test {
namespace {

using construction::KeyboardAndMouseInput;
using construction::TouchInput;
using engine::input::Touch;
using engine::input::TouchPhase;

class CameraInputTest : public ConstructionFixture {
 protected:
  void SetUp() override {
    touch = camera->object().AddComponent<TouchInput>();
    touch->gameCamera = camera;
    keys = camera->object().AddComponent<KeyboardAndMouseInput>();
    Frames(1);  // the keyboard input takes the main camera at start
  }
  static Touch At(Vector2 p, TouchPhase phase, Vector2 delta = {}) {
    Touch t;
    t.position = p;
    t.phase = phase;
    t.deltaPosition = delta;
    return t;
  }
  void Step(std::vector<Touch> touches, bool uiBusy = false) {
    touch->Step(touches.data(), static_cast<int>(touches.size()), uiBusy);
  }
  Vector3 Position() const { return camera->transform().position(); }

  TouchInput* touch = nullptr;
  KeyboardAndMouseInput* keys = nullptr;
};

TEST_F(CameraInputTest, OneFingerPanKeepsTheScenePointUnderTheFinger) {
  const Vector3 start = Position();
  Step({At({600, 300}, TouchPhase::Began)});
  EXPECT_EQ(Position(), start);  // the first frame only records
  ASSERT_TRUE(touch->oldtouch);
  const Vector3 grabbed = camera->ScreenToWorldPoint({600, 300, 20});
  Step({At({650, 340}, TouchPhase::Moved)});
  const Vector3 under = camera->ScreenToWorldPoint({650, 340, 20});
  EXPECT_LT(Vector3::Distance(grabbed, under), 1e-3f);
  // A resting finger moves nothing but becomes the new reference.
  const Vector3 rested = Position();
  Step({At({700, 380}, TouchPhase::Stationary)});
  EXPECT_EQ(Position(), rested);
  EXPECT_EQ(touch->oldtouch.value, (Vector2{700, 380}));
  Step({});
  EXPECT_FALSE(touch->oldtouch);
}

TEST_F(CameraInputTest, TouchStandsStillWhileAGhostIsOutOrTheUiIsInUse) {
  Step({At({600, 300}, TouchPhase::Began)});
  const Vector3 start = Position();
  const float size = camera->orthographicSize;
  ConstructionManager::constructionMode = true;
  Step({At({650, 340}, TouchPhase::Moved)});
  Step({At({100, 100}, TouchPhase::Moved, {-10, 0}), At({900, 100}, TouchPhase::Moved, {10, 0})});
  Step({});
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(camera->orthographicSize, size);
  EXPECT_EQ(touch->oldtouch.value, (Vector2{600, 300}));  // neither updated nor cleared
  ConstructionManager::constructionMode = false;
  Step({At({650, 340}, TouchPhase::Moved)}, /*uiBusy=*/true);
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(touch->oldtouch.value, (Vector2{600, 300}));
  // A placement started through the manager sets the flag the touch input reads.
  manager->CreateGhostObject("table1");
  input->Queue(InputEvent::TouchDown(0, {300, 300}));
  Frames(1);
  input->Queue(InputEvent::TouchMove(0, {500, 300}));
  Frames(1);
  EXPECT_EQ(Position(), start);
}

TEST_F(CameraInputTest, PinchZoomsWithinItsLimitsAndKeepsTheLastOneFingerPoint) {
  Step({At({600, 300}, TouchPhase::Began)});
  // Fingers 800 px apart that were 820 apart: they came together by 20 px, so it zooms out.
  Step({At({100, 100}, TouchPhase::Moved, {10, 0}), At({900, 100}, TouchPhase::Moved, {-10, 0})});
  EXPECT_NEAR(camera->orthographicSize, 10.0f + 20.0f * 0.02f, 1e-4f);
  EXPECT_EQ(touch->oldtouch.value, (Vector2{600, 300}));
  struct Case {
    bool orthographic;
    bool apart;  // the fingers spread 100000 px this frame, or came together by as much
    float expected;
  };
  const Case cases[] = {
      {true, true, 0.1f},     // never below 0.1
      {false, true, 0.1f},    // field of view within 0.1 ...
      {false, false, 179.9f},  // ... 179.9
  };
  for (const Case& c : cases) {
    camera->orthographic = c.orthographic;
    const float half = c.apart ? 50000.0f : -50000.0f;
    // Each finger now at 500 +- half, having moved by +-half from the middle.
    const float now = c.apart ? half : 0.0f;
    Step({At({500 - now, 100}, TouchPhase::Moved, {-half, 0}), At({500 + now, 100}, TouchPhase::Moved, {half, 0})});
    EXPECT_NEAR(c.orthographic ? camera->orthographicSize : camera->fieldOfView, c.expected, 1e-4f);
  }
}

TEST_F(CameraInputTest, KeysMoveAlongTheWorldAxesAndTheWheelZoomsWithinItsLimits) {
  camera->transform().SetEulerAngles({45, 30, 0});  // movement ignores the heading
  const Vector3 start = Position();
  for (int i = 0; i < 60; ++i) keys->Step(false, true, false, false, 0.0f);
  EXPECT_NEAR(Position().z - start.z, 12.0f, 1e-3f);
  EXPECT_NEAR(Position().x, start.x, 1e-5f);
  for (int i = 0; i < 60; ++i) keys->Step(true, false, false, true, 0.0f);
  EXPECT_NEAR(Position().x, start.x, 1e-4f);
  keys->Step(false, false, false, false, 1.0f);
  EXPECT_NEAR(camera->orthographicSize, 7.0f, 1e-4f);  // forward zooms in by 3 per unit
  keys->Step(false, false, false, false, 100.0f);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 0.1f);
  camera->orthographic = false;
  keys->Step(false, false, false, false, -100.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 179.9f);
  keys->Step(false, false, false, false, 100.0f);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 0.1f);
  // Through input: W held for 30 frames.
  const Vector3 before = Position();
  input->Queue(InputEvent::KeyDown(engine::input::Key::W));
  Frames(30);
  input->Queue(InputEvent::KeyUp(engine::input::Key::W));
  Frames(1);
  EXPECT_NEAR(Position().z - before.z, 6.0f, 1e-3f);
}

}  // namespace
}  // namespace construction_test
