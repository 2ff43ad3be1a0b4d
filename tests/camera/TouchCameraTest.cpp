/*
 * Drives an orthographic camera with touch positions and checks that the scene stays under the
 * fingers as they drag, pinch and turn. Most tests pass positions straight to Step, while one
 * queues input events and runs frames. The camera remembers the touches of the last step, and a
 * step moves the view only when it has as many fingers as that one; otherwise it just takes new
 * anchors. Each gesture therefore needs one step to anchor and a second to move, and an empty step
 * forgets the fingers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "camera/CameraReset.h"
#include "camera/TouchCamera.h"
#include "engine/render/Camera.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using camera::TouchCamera;
using common::Vector2;

class TouchCameraTest : public GameFixture {
 protected:
  TouchCameraTest() {
    SceneObject* o = rt.CreateObject("Camera");
    // The camera looks along +Z, so the plane ten units ahead, which Under uses, is z = 0.
    o->transform().SetPosition({3, 4, -10});
    cam = o->AddComponent<engine::render::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;
    touch = o->AddComponent<TouchCamera>();
  }
  void Step(std::initializer_list<Vector2> touches) {
    std::vector<Vector2> v(touches);
    touch->Step(v.data(), static_cast<int>(v.size()));
  }
  // The world point shown at a screen pixel (on the plane 10 units ahead).
  Vector3 Under(Vector2 pixel) const { return cam->ScreenToWorldPoint({pixel.x, pixel.y, 10.0f}); }
  Vector3 Position() const { return cam->transform().position(); }
  common::Quaternion Rotation() const { return cam->transform().localRotation(); }
  enum class State { None, One, Two };
  // Derives the state from which remembered entries hold a value. Entries fill from the front, so
  // a value in entry 1 alone means two touches.
  State Tracking() const {
    const auto& o = touch->previousTouches();
    EXPECT_FALSE(o[1] && !o[0]);  // entry 1 never holds a value while entry 0 is empty
    return o[1] ? State::Two : (o[0] ? State::One : State::None);
  }
  void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) { EXPECT_LT(Vector3::Distance(a, b), tol) << "distance"; }

  engine::render::Camera* cam = nullptr;
  TouchCamera* touch = nullptr;
};

TEST_F(TouchCameraTest, TransitionTable) {
  struct Case {
    State from;
    int touches;
    State to;
    bool moves;
  };
  // Only One to One and Two to Two move the view. From One with two touches, for example, there is
  // no earlier position for the second finger to compare with.
  const Case table[] = {
      {State::None, 0, State::None, false}, {State::None, 1, State::One, false}, {State::None, 2, State::Two, false},
      {State::One, 0, State::None, false},  {State::One, 1, State::One, true},   {State::One, 2, State::Two, false},
      {State::Two, 0, State::None, false},  {State::Two, 1, State::One, false},  {State::Two, 2, State::Two, true},
  };
  const Vector2 a{400, 300}, b{800, 420};
  // Both fingers shift and their distance changes as well, so a step that should move the view
  // cannot leave it unchanged by chance.
  const Vector2 moved[2] = {{430, 280}, {760, 460}};
  for (const Case& c : table) {
    SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " with " << c.touches);
    // Drops what the previous row left behind, so each row builds its starting state from nothing.
    Step({});
    if (c.from == State::One) Step({a});
    if (c.from == State::Two) Step({a, b});
    ASSERT_EQ(Tracking(), c.from);
    Vector3 before = Position();
    float sizeBefore = cam->orthographicSize;
    touch->Step(moved, c.touches);
    EXPECT_EQ(Tracking(), c.to);
    bool moved_ = Position() != before || cam->orthographicSize != sizeBefore;
    EXPECT_EQ(moved_, c.moves);
  }
}

TEST_F(TouchCameraTest, OneFingerDragKeepsTheScenePointUnderTheFinger) {
  const Vector2 from{500, 300}, to{620, 250};
  Step({from});
  // Taken before the second step, because that step moves the camera and the same pixel then shows
  // another point.
  Vector3 grabbed = Under(from);
  Step({to});
  ExpectNear(Under(to), grabbed);
  EXPECT_EQ(cam->orthographicSize, 5.0f);
}

TEST_F(TouchCameraTest, PurePinchTurnsByExactlyZeroAndDoubleDistanceHalvesTheSize) {
  const common::Quaternion start = Rotation();
  // The fingers go from 200 to 400 pixels apart, so the size becomes 5 * 200 / 400 = 2.5.
  Step({{540, 360}, {740, 360}});
  Step({{440, 360}, {840, 360}});  // same direction, twice as far apart
  // Compared exactly: with the direction between the fingers unchanged, not even a rounding error
  // may turn the camera.
  EXPECT_EQ(Rotation(), start);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 2.5f);
  Step({{540, 360}, {740, 360}});  // and back to half: doubles
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0f);
}

TEST_F(TouchCameraTest, TheScenePointsUnderTheFingersStayUnderThem) {
  // Drag, turn by 20 degrees and spread by half as much again, all at once.
  const Vector2 a0{500, 300}, a1{760, 380};
  Step({a0, a1});
  Vector3 under0 = Under(a0), under1 = Under(a1), underMid = Under((a0 + a1) * 0.5f);
  const float turn = 20.0f * 0.0174532924f, spread = 1.5f;
  Vector2 v = a1 - a0;
  // Rotates the vector between the fingers and stretches it: (260, 80) becomes about (325, 246),
  // so the second finger lands near (855, 506). The size must shrink by the same factor, 5 / 1.5 =
  // 3.33.
  Vector2 w{(v.x * std::cos(turn) - v.y * std::sin(turn)) * spread, (v.x * std::sin(turn) + v.y * std::cos(turn)) * spread};
  const Vector2 b0{530, 260};
  const Vector2 b1 = b0 + w;
  Step({b0, b1});
  EXPECT_NEAR(cam->orthographicSize, 5.0f / spread, 1e-4f);
  ExpectNear(Under((b0 + b1) * 0.5f), underMid);
  ExpectNear(Under(b0), under0);
  ExpectNear(Under(b1), under1);
  // The turn is about the viewing axis only.
  Vector3 fwd = cam->transform().forward();
  ExpectNear(fwd, {0, 0, 1}, 1e-5f);
}

TEST_F(TouchCameraTest, AThirdFingerChangesNothing) {
  // Each run restores the position, rotation and size and forgets the touches, so the two results
  // differ only if the third finger has an effect.
  auto run = [this](bool third) {
    cam->transform().SetPosition({3, 4, -10});
    cam->transform().SetLocalRotation({});
    cam->orthographicSize = 5.0f;
    Step({});
    if (third) {
      Step({{500, 300}, {700, 400}, {100, 100}});
      Step({{520, 310}, {690, 450}, {900, 50}});
    } else {
      Step({{500, 300}, {700, 400}});
      Step({{520, 310}, {690, 450}});
    }
    return std::make_pair(Position(), cam->orthographicSize);
  };
  auto two = run(false), three = run(true);
  EXPECT_EQ(two.first, three.first);
  EXPECT_EQ(two.second, three.second);
}

TEST_F(TouchCameraTest, TwoTouchesOnOnePixelKeepTheCameraFinite) {
  Step({{500, 300}, {700, 400}});
  Vector3 before = Position();
  common::Quaternion rot = Rotation();
  // A distance of zero gives no usable scale or direction, so the view stays put, yet both touches
  // are still remembered.
  Step({{600, 350}, {600, 350}});  // d = 0
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(Rotation(), rot);
  EXPECT_EQ(cam->orthographicSize, 5.0f);
  EXPECT_EQ(Tracking(), State::Two);
  Step({{560, 330}, {660, 380}});  // od = 0: anchors again
  EXPECT_EQ(Position(), before);
  EXPECT_EQ(cam->orthographicSize, 5.0f);
  // The distance grows from about 112 to 149 pixels, so the size falls to roughly 3.8.
  Step({{540, 330}, {680, 380}});  // and the pinch goes on from there
  EXPECT_TRUE(Position().IsFinite());
  EXPECT_TRUE(std::isfinite(cam->orthographicSize));
  EXPECT_LT(cam->orthographicSize, 5.0f);
}

TEST_F(TouchCameraTest, ReadsTouchesFromInputEachFrame) {
  input->Queue(engine::input::InputEvent::TouchDown(0, {500, 300}));
  // The first frame with the finger down only anchors, so the point read next is the one grabbed.
  Frames(1);
  Vector3 grabbed = Under({500, 300});
  input->Queue(engine::input::InputEvent::TouchMove(0, {560, 330}));
  Frames(1);
  ExpectNear(Under({560, 330}), grabbed);
  input->Queue(engine::input::InputEvent::TouchUp(0, {560, 330}));
  Frames(2);
  EXPECT_EQ(Tracking(), State::None);
}

// Dragged, turned and pinched far from where the scene put it, the view comes back whole with
// the reset button or its key.
TEST_F(TouchCameraTest, ResetPutsTheViewBackWhereTheSceneStartedIt) {
  auto* reset = cam->object().AddComponent<camera::CameraReset>();
  // Runs a frame while the view is still untouched, before the first gesture, so the component has
  // seen the start it must restore.
  Frames(1);
  const Vector3 startPosition = Position();
  const common::Quaternion startRotation = Rotation();
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "key R" : "button");
    // On the second pass a finger may still be remembered from the first. Two touches after one
    // only anchor, so it cannot disturb the view.
    Step({{400, 300}, {800, 420}});
    Step({{300, 200}, {900, 600}});  // spread and turned
    Step({});
    Step({{500, 300}});
    Step({{700, 100}});  // dragged
    // Makes sure the gestures really changed the view; otherwise a reset that did nothing would
    // pass. The pinch alone takes the size from 5 to about 2.9.
    ASSERT_GT(Vector3::Distance(Position(), startPosition), 0.5f);
    ASSERT_NE(cam->orthographicSize, 5.0f);
    if (byKey) {
      input->Queue(engine::input::InputEvent::KeyDown(engine::input::Key::R));
      Frames(1);
      input->Queue(engine::input::InputEvent::KeyUp(engine::input::Key::R));
    } else {
      reset->ResetView();
    }
    ExpectNear(Position(), startPosition, 1e-5f);
    EXPECT_LT(common::Quaternion::Angle(Rotation(), startRotation), 1e-3f);
    EXPECT_EQ(cam->orthographicSize, 5.0f);
  }
}

}  // namespace
}  // namespace game_test
