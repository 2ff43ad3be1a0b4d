// The drag-look camera, the fly-by camera, the listener-facing object, the target selector and
// the strategy camera it drives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/Cam.h"
#include "camera/Look.h"
#include "camera/TargetSelector.h"
#include "camera/touchCam.h"
#include "common/Quaternion.h"
#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "engine/rig/StrategyCamera.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using common::Quaternion;
using common::Vector2;
using engine::input::InputEvent;

// A quaternion and its negative turn an object the same way, so the sign of the dot product is
// ignored. The threshold lets through a difference of about half a degree.
void ExpectSameRotation(Quaternion a, Quaternion b) { EXPECT_GT(std::fabs(Quaternion::Dot(a, b)), 0.99999f); }

class DragLookTest : public GameFixture {};

// Screen 1000 x 800: a drag across the width is 180 degrees of yaw, over the height 90 of pitch.
TEST_F(DragLookTest, DragAnglesWrapAndReverseTheYawUpsideDown) {
  struct Case {
    const char* name;
    float startYaw, startPitch;
    Vector2 drag;  // pixels from where the finger went down
    float yaw, pitch;
  };
  // Yaw is the start plus dx / 1000 * 180, and pitch is the start minus dy / 800 * 90, both
  // wrapped into 0 to 360. While the new pitch lies between 90 and 270 the view is upside down and
  // the yaw part is subtracted. A start of (0, 80) with a drag of (250, -400) gives a pitch of 80
  // + 45 = 125, which is upside down, so yaw is 0 - 45, wrapped to 315.
  const Case cases[] = {
      {"half the height upwards tilts up by 45, wrapped", 0, 0, {0, 400}, 0, 315},
      {"half the height downwards tilts down by 45", 0, 0, {0, -400}, 0, 45},
      {"the whole width to the right turns by 180", 0, 0, {1000, 0}, 180, 0},
      {"a quarter width to the left wraps below 0", 0, 0, {-250, 0}, 315, 0},
      {"past 360 wraps down", 300, 0, {500, 0}, 30, 0},
      {"upside down, a drag to the right turns left", 100, 180, {250, 0}, 55, 180},
      {"just short of upright the yaw keeps its sense", 100, 80, {250, -80}, 145, 89},
      {"tipped just past upright it reverses", 100, 80, {250, -160}, 55, 98},
      {"at exactly 270 the yaw keeps its sense", 100, 270, {250, 0}, 145, 270},
      {"a drag that tips the view over reverses in the same move", 0, 80, {250, -400}, 315, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* look = rt.CreateObject("Eye")->AddComponent<camera::touchCam>();
    // The angles are set before the finger goes down, because that step records them as the start
    // of the drag.
    look->xAngle = c.startYaw;
    look->yAngle = c.startPitch;
    const Vector2 down{400, 300};
    look->Step(true, false, down, 1000, 800);
    look->Step(false, true, down + c.drag * 0.5f, 1000, 800);  // angles come from the start, not the last frame
    // Adding up frame by frame would fail here. In the "tipped just past upright" row the halfway
    // step has a pitch of 89 and a yaw of 122.5; turning back from there would end at 100, while
    // measuring from the start gives 100 - 45 = 55.
    look->Step(false, true, down + c.drag, 1000, 800);
    EXPECT_NEAR(look->xAngle, c.yaw, 1e-3f);
    EXPECT_NEAR(look->yAngle, c.pitch, 1e-3f);
    ExpectSameRotation(look->transform().rotation(), Quaternion::Euler({c.pitch, c.yaw, 0}));
    // The last finger position is kept in pixels, with z at 0.
    EXPECT_EQ(look->secondpoint, (Vector3{down.x + c.drag.x, down.y + c.drag.y, 0}));
  }
}

TEST_F(DragLookTest, ARestingFingerChangesNothingAndANewTouchContinuesFromTheCurrentAngles) {
  auto* look = rt.CreateObject("Eye")->AddComponent<camera::touchCam>();
  ExpectSameRotation(look->transform().rotation(), Quaternion::Identity());
  look->Step(true, false, {100, 100}, 1000, 800);
  look->Step(false, true, {350, 100}, 1000, 800);  // +45
  const Quaternion after = look->transform().rotation();
  look->Step(false, false, {350, 100}, 1000, 800);  // stationary
  ExpectSameRotation(look->transform().rotation(), after);
  look->Step(true, false, {700, 500}, 1000, 800);  // a new finger far away: no jump
  EXPECT_FLOAT_EQ(look->xAngle, 45);
  ExpectSameRotation(look->transform().rotation(), after);
  look->Step(false, true, {950, 500}, 1000, 800);
  EXPECT_FLOAT_EQ(look->xAngle, 90);
  // xAngTemp holds the yaw from the moment the second finger went down. It stays at 45 while
  // xAngle moves on to 90.
  EXPECT_EQ(look->xAngTemp, 45);
}

TEST_F(DragLookTest, AFingerAndTheMouseBothDragTheLook) {
  auto* look = rt.CreateObject("Eye")->AddComponent<camera::touchCam>();
  Frames(1);
  // Screen 1280 x 720 (no window): a fifth of the width is 36 degrees.
  input->Queue(InputEvent::TouchDown(0, {200, 300}));
  // The touch and its move fall in different frames, so the starting point is recorded before the
  // drag is measured.
  Frames(1);
  // 256 of 1280 pixels is a fifth of the width: 180 / 5 = 36 degrees.
  input->Queue(InputEvent::TouchMove(0, {456, 300}));
  Frames(1);
  EXPECT_NEAR(look->xAngle, 36.0f, 1e-3f);
  input->Queue(InputEvent::TouchUp(0, {456, 300}));
  Frames(2);
  // The pointer is moved before the button goes down, so the mouse drag starts at (600, 300) and
  // not where the finger was lifted.
  input->Queue(InputEvent::PointerMove({600, 300}, {}));
  input->Queue(InputEvent::ButtonDown(0));
  Frames(1);
  input->Queue(InputEvent::PointerMove({600, 480}, {0, 180}));  // a quarter of the height up
  Frames(1);
  EXPECT_NEAR(look->xAngle, 36.0f, 1e-3f);
  // 180 of 720 pixels is a quarter of 90 degrees, 22.5 upwards, which wraps to 337.5.
  EXPECT_NEAR(look->yAngle, 337.5f, 1e-3f);
  input->Queue(InputEvent::ButtonUp(0));
  Frames(1);
}

TEST_F(DragLookTest, TheFlyByCameraFacesTheTurretAndTurnsAtTheEndsOfItsBand) {
  SceneObject* turret = rt.CreateObject("Turret");
  turret->transform().SetPosition({0, 10, 100});
  struct Case {
    const char* name;
    float startZ, speed;
    std::vector<float> zs;  // after each frame of 0.1 s
  };
  // A speed of 10 over 0.1 s is one unit per frame, and a positive speed moves towards -Z. The
  // band is checked before the move: from -99.5 the camera still goes on to -100.5, and the next
  // frame finds it outside, flips the speed and returns to -99.5. Starting at -150, one step never
  // brings it back inside, so it flips again each frame.
  const Case cases[] = {
      {"inside the band a positive speed first goes towards -Z", 0, 10, {-1, -2, -3}},
      {"it turns within a frame of crossing -100", -98.5f, 10, {-99.5f, -100.5f, -99.5f, -98.5f}},
      {"it turns within a frame of crossing 300", 298.5f, -10, {299.5f, 300.5f, 299.5f}},
      {"outside the band it flips every frame and rocks in place", -150, 10, {-149, -150, -149, -150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = rt.CreateObject("Fly-by");
    o->transform().SetPosition({30, 20, c.startZ});
    auto* cam = o->AddComponent<camera::Cam>();
    cam->speed = c.speed;
    for (float z : c.zs) {
      rt.Tick(0.1f);
      EXPECT_NEAR(o->transform().position().z, z, 1e-3f);
    }
    // The field named AudioSource holds the object the camera faces, found by the name "Turret".
    EXPECT_EQ(cam->AudioSource.get(), turret);
    // It turned towards the turret before this frame's move.
    const Vector3 before{30, 20, c.zs.size() > 1 ? c.zs[c.zs.size() - 2] : c.startZ};
    EXPECT_GT(Vector3::Dot(o->transform().forward(), (turret->transform().position() - before).Normalized()), 0.9999f);
    rt.Destroy(o);
    Frames(1);
  }
}

TEST_F(DragLookTest, WithoutTurretOrListenerTheyWaitAndSaySoOnce) {
  SceneObject* fly = rt.CreateObject("Fly-by");
  fly->transform().SetPosition({5, 5, 5});
  fly->AddComponent<camera::Cam>();
  SceneObject* head = rt.CreateObject("Head");
  head->AddComponent<camera::Look>();
  // Enough frames to show that the messages below are not repeated on each one.
  Frames(30);
  EXPECT_EQ(fly->transform().position(), (Vector3{5, 5, 5}));
  EXPECT_EQ(rt.log().Count("Cam on 'Fly-by': no object named \"Turret\" to face; it waits for one"), 1);
  EXPECT_EQ(rt.log().Count("Look on 'Head': the scene has no audio listener to face; it waits for one"), 1);
  ExpectSameRotation(head->transform().rotation(), Quaternion::Identity());

  // They take up what comes later.
  rt.CreateObject("Turret")->transform().SetPosition({5, 5, 50});
  SceneObject* ear = rt.CreateObject("Ear");
  ear->transform().SetPosition({0, 0, -10});
  ear->AddComponent<engine::audio::AudioListener>();
  Frames(1);
  // The default speed is positive, so the flight starts towards -Z as soon as there is a turret.
  EXPECT_LT(fly->transform().position().z, 5.0f);
  // The listener is behind the head, which therefore has to turn half way round.
  EXPECT_GT(Vector3::Dot(head->transform().forward(), Vector3{0, 0, -1}), 0.999f);
}

// The selector turns a click into a target for the strategy camera on the same object. Tests click
// at projected world points, so they do not depend on the exact pose the rig takes.
class TargetSelectorTest : public GameFixture {
 protected:
  TargetSelectorTest() {
    Ground();
    unit = Box({0, 0.5f, 0}, {1, 1, 1}, true, true, "Unit");
    unit->SetTag("Unit");
    SceneObject* eye = rt.CreateObject("Strategy");
    camera = eye->AddComponent<engine::render::Camera>();
    // A low view, so the top of the screen shows sky.
    auto* rig = eye->AddComponent<engine::rig::StrategyCamera>();
    rig->pitch = 15;
    rig->distance = 12;
    selector = eye->AddComponent<camera::TargetSelector>();
    selector->targetsTag = "Unit";
    // The rig has to take up its pose before ScreenOf projects anything through the camera.
    Frames(1);
  }
  // The pointer moves before the press so that the press lands at the new place, and press and
  // release get a frame each.
  void Click(Vector2 at) {
    input->Queue(InputEvent::PointerMove(at, {}));
    Press();
    Frames(1);
    Release();
    Frames(1);
  }
  // Drops the depth, so the point has to be in front of the camera for the result to mean
  // anything.
  Vector2 ScreenOf(Vector3 point) {
    Vector3 s = camera->WorldToScreenPoint(point);
    return {s.x, s.y};
  }
  SceneObject* unit = nullptr;
  engine::render::Camera* camera = nullptr;
  camera::TargetSelector* selector = nullptr;
};

TEST_F(TargetSelectorTest, AUnitIsFollowedTheSkyKeepsItAndTheGroundClearsIt) {
  ASSERT_NE(selector->cam.get(), nullptr) << "the strategy camera it requires is added";
  EXPECT_EQ(selector->camera.get(), camera);
  engine::rig::StrategyCamera* rig = selector->cam.get();
  Click(ScreenOf({0, 0.5f, 0}));
  EXPECT_EQ(rig->target.get(), unit);
  // Five pixels below the top of a 720-pixel screen the ray hits nothing, and a miss leaves the
  // target alone. The ground click below does hit something, but without the "Unit" tag, and that
  // clears the target.
  Click({640, 715});  // above the horizon
  EXPECT_EQ(rig->target.get(), unit);
  Click(ScreenOf({6, 0, 3}));
  EXPECT_EQ(rig->target.get(), nullptr);
  // A touch is a click too.
  input->Queue(InputEvent::TouchDown(0, ScreenOf(unit->transform().position())));
  Frames(1);
  // Projected anew, because the view may have moved in the frame since the finger went down.
  input->Queue(InputEvent::TouchUp(0, ScreenOf(unit->transform().position())));
  Frames(1);
  EXPECT_EQ(rig->target.get(), unit);
}

// The rig keeps wished values, such as distance and pitch, apart from the current ones the view
// shows, and eases the second towards the first each frame. The frame run here already puts the
// camera at the wishes set above it.
class StrategyCameraTest : public GameFixture {
 protected:
  StrategyCameraTest() {
    SceneObject* o = rt.CreateObject("Strategy");
    o->AddComponent<engine::render::Camera>();
    rig = o->AddComponent<engine::rig::StrategyCamera>();
    rig->focus = {0, 0, 0};
    rig->distance = 20;
    rig->pitch = 45;
    Frames(1);
  }
  engine::rig::StrategyCamera* rig = nullptr;
};

TEST_F(StrategyCameraTest, ItLooksAtItsFocusAndEasesToNewWishesWithinTheLimits) {
  const Vector3 eye = rig->transform().position();
  EXPECT_NEAR(Vector3::Distance(eye, {0, 0, 0}), 20.0f, 1e-3f);
  EXPECT_GT(Vector3::Dot(rig->transform().forward(), (Vector3{0, 0, 0} - eye).Normalized()), 0.9999f);
  // Zoom takes a factor for the wished distance. 20 * 0.01 is far below the minimum, so the wish
  // stops at the limit.
  rig->Zoom(0.01f);
  rig->Orbit({0, 10000});  // far past the lowest pitch
  EXPECT_EQ(rig->distance, rig->minDistance);
  EXPECT_EQ(rig->pitch, rig->minPitch);
  Frames(1);
  EXPECT_GT(rig->currentDistance(), rig->minDistance + 1.0f) << "eased, not snapped";
  Frames(120);
  EXPECT_NEAR(rig->currentDistance(), rig->minDistance, 1e-2f);
  EXPECT_NEAR(rig->currentPitch(), rig->minPitch, 1e-2f);
  rig->Zoom(1000.0f);
  rig->Orbit({0, -10000});
  // Wishes are limited in the call itself, so no frame is needed before these checks.
  EXPECT_EQ(rig->distance, rig->maxDistance);
  EXPECT_EQ(rig->pitch, rig->maxPitch);
}

TEST_F(StrategyCameraTest, ItFollowsItsTargetAndAResetLeavesTheViewWhereItWas) {
  SceneObject* unit = rt.CreateObject("Unit");
  unit->transform().SetPosition({10, 0, 5});
  rig->SetTarget(unit);
  // Enough frames for the easing to bring the focus within a hundredth of a unit.
  Frames(120);
  EXPECT_LT(Vector3::Distance(rig->currentFocus(), {10, 0, 5}), 1e-2f);
  unit->transform().SetPosition({12, 0, 5});
  Frames(120);
  EXPECT_LT(Vector3::Distance(rig->currentFocus(), {12, 0, 5}), 1e-2f);
  // After the reset the focus stays at (12, 0, 5), where the unit last stood. It neither follows
  // the unit to (30, 0, 30) nor goes back to the focus set at the start.
  rig->ResetTarget();
  unit->transform().SetPosition({30, 0, 30});
  Frames(60);
  EXPECT_LT(Vector3::Distance(rig->currentFocus(), {12, 0, 5}), 1e-2f);
}

TEST_F(StrategyCameraTest, WheelZoomsMiddleButtonPansAndEndsTheFollowingPinchZooms) {
  SceneObject* unit = rt.CreateObject("Unit");
  rig->SetTarget(unit);
  input->Queue(InputEvent::PointerMove({640, 360}, {}));
  input->Queue(InputEvent::Wheel({0, 2}));
  Frames(1);
  EXPECT_LT(rig->distance, 20.0f) << "the wheel away from the player zooms in";
  EXPECT_EQ(rig->target.get(), unit) << "zooming keeps the target";
  input->Queue(InputEvent::ButtonDown(2));
  Frames(1);
  input->Queue(InputEvent::PointerMove({740, 360}, {100, 0}));
  Frames(1);
  input->Queue(InputEvent::ButtonUp(2));
  Frames(1);
  // A pan has to end the following, or the target would draw the focus back.
  EXPECT_EQ(rig->target.get(), nullptr);
  EXPECT_LT(rig->focus.x, -1.0f) << "the ground moves with the pointer";
  const float before = rig->distance;
  input->Queue(InputEvent::TouchDown(0, {500, 360}));
  input->Queue(InputEvent::TouchDown(1, {700, 360}));
  // Both fingers are registered 200 pixels apart before they move, which gives the pinch its
  // starting distance.
  Frames(1);
  input->Queue(InputEvent::TouchMove(0, {400, 360}));
  input->Queue(InputEvent::TouchMove(1, {800, 360}));
  Frames(1);
  // The gap grows from 200 to 400 pixels, so the camera distance is multiplied by 200 / 400.
  EXPECT_NEAR(rig->distance, before * 0.5f, 1e-3f) << "fingers spread to twice their distance halve it";
}

}  // namespace
}  // namespace game_test
