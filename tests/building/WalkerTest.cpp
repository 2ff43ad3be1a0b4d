// The builder walker: walking speeds, turning, the camera's tilt band and the menu's hold.
#include <cmath>

#include "building/BuildFixture.h"
#include "building/ObjectSelector.h"
#include "building/PlayerController.h"
#include "engine/physics/CharacterMover.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"

namespace building_test {
namespace {

using BuildSystem::PlayerController;

// Pitch is in degrees with level at 0 or 360, so a limit of 20 allows 0 to 20 and 340 to 360. A
// sum past the limit stops at the nearer end: 15 + 10 gives 20, and 350 - 15 gives 340. Results
// are not wrapped, so 359 + 3 stays 362. The starting pitch has a little slack: 21 and 339 still
// count as in the band and are pulled back, while 22 and 338 do not. A sum of 205 counts as
// upwards and stops at 340.
TEST(PitchClampTest, Table) {
  struct Case {
    float p0, vertRot;
    bool inBand;
    float p;
  };
  const Case cases[] = {
      {0, 5, true, 5},        {15, 10, true, 20},     {21, 0, true, 20},     {350, -15, true, 340},
      {345, -30, true, 340},  {0, -5, true, -5},      {359, 3, true, 362},   {339, 0, true, 340},
      {22, 0, false, 0},      {90, 0, false, 0},      {338, 0, false, 0},    {5, 200, true, 340},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.p0) + " + " + std::to_string(c.vertRot));
    bool inBand = false;
    const float p = PlayerController::ClampPitch(c.p0, c.vertRot, 20.0f, inBand);
    EXPECT_EQ(inBand, c.inBand);
    // Outside the band the returned pitch is not checked; the 0 in those rows only fills the
    // column.
    if (inBand) {
      EXPECT_FLOAT_EQ(p, c.p);
    }
  }
}

// The body carries the mover and the controller, and the camera hangs below it as a child. Pointer
// movement sideways turns the body and movement up or down tilts the camera, so the tests read yaw
// from walker and pitch from view.
class WalkerTest : public BuildFixture {
 protected:
  void SetUp() override {
    Ground();
    walker = rt.CreateObject("Builder");
    walker->transform().SetPosition({0, 1.1f, 0});
    walker->AddComponent<engine::physics::CharacterMover>();
    view = rt.CreateObject("View");
    view->transform().SetParent(&walker->transform(), false);
    view->transform().SetLocalPosition({0, 0.7f, 0});
    view->AddComponent<engine::render::Camera>();
    controller = walker->AddComponent<PlayerController>();
  }
  // Queues one move per frame, each with a position that agrees with its delta. The angle returned
  // lies between 0 and 360, so 20 degrees upwards reads as 340.
  float PitchAfterPointerMoves(float dyPerFrame, int frames) {
    for (int i = 0; i < frames; ++i) {
      input->Queue(InputEvent::PointerMove({400, 300 + dyPerFrame * static_cast<float>(i)}, {0, dyPerFrame}));
      Frames(1);
    }
    return view->transform().eulerAngles().x;
  }

  SceneObject* walker = nullptr;
  SceneObject* view = nullptr;
  PlayerController* controller = nullptr;
};

TEST_F(WalkerTest, WalksAtMoveSpeedAndDiagonalsAddUp) {
  Frames(30);  // settle on the ground
  const Vector3 start = walker->transform().position();
  input->Queue(InputEvent::KeyDown(Key::W));
  Frames(25);  // the axis ramps up within a third of a second
  const Vector3 mid = walker->transform().position();
  Frames(50);
  const Vector3 end = walker->transform().position();
  // Fifty frames make one second, so the distance covered equals the speed.
  EXPECT_NEAR((end.z - mid.z) / 1.0f, 7.0f, 0.1f);
  EXPECT_GT(mid.z, start.z);
  // W is still held, so both axes are at full. The two speeds add as vectors without being
  // normalised: 7 times the root of 2 is about 9.9.
  input->Queue(InputEvent::KeyDown(Key::D));
  Frames(25);
  const Vector3 a = walker->transform().position();
  Frames(50);
  const Vector3 b = walker->transform().position();
  const float planar = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z));
  EXPECT_NEAR(planar, 7.0f * std::sqrt(2.0f), 0.15f);
}

TEST_F(WalkerTest, TiltStopsTwentyDegreesAboveAndBelowLevel) {
  Frames(1);
  EXPECT_NEAR(PitchAfterPointerMoves(40, 30), 340.0f, 0.01f) << "pointer up tilts the view up";
  // This run starts at the upper stop and has to cross the whole band of 40 degrees, hence more
  // frames.
  EXPECT_NEAR(PitchAfterPointerMoves(-40, 60), 20.0f, 0.01f);
}

TEST_F(WalkerTest, ACameraOutsideTheBandSnapsToLevelOnTheFirstFreeFrame) {
  // 45 degrees is outside the band of 20. The snap clears the 30 degrees of yaw as well, not just
  // the tilt.
  view->transform().SetRotation(Quaternion::Euler(45, 30, 0));
  Frames(1);
  EXPECT_NEAR(Quaternion::Angle(view->transform().rotation(), Quaternion::Identity()), 0.0f, 0.01f);
}

TEST_F(WalkerTest, AFingerDraggedInTheViewTurnsAndOneOnTheStickDoesNot) {
  SceneObject* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  SceneObject* stickObj = rt.CreateObject("Stick", canvas);
  auto* r = stickObj->AddComponent<engine::ui::RectLayout>();
  // The stick covers pixels 0 to 300 from the corner, so the first drag, 150 to 250, stays on it
  // and the one from 900 starts well outside.
  r->anchorMin = r->anchorMax = r->pivot = {0, 0};
  r->size = {300, 300};
  controller->moveStick = stickObj->AddComponent<engine::ui::Joystick>();
  rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  Frames(1);
  // Down, five equal moves and up each get their own frame, so the controller sees a drag and not
  // a single jump.
  auto drag = [&](common::Vector2 from, common::Vector2 by) {
    input->Queue(InputEvent::TouchDown(0, from));
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
      input->Queue(InputEvent::TouchMove(0, from + by * (static_cast<float>(i) / 5.0f)));
      Frames(1);
    }
    input->Queue(InputEvent::TouchUp(0, from + by));
    Frames(1);
  };
  drag({150, 150}, {100, 0});
  EXPECT_NEAR(walker->transform().eulerAngles().y, 0.0f, 1e-3f) << "the stick's finger walks, it does not look";
  drag({900, 400}, {100, 0});
  // 100 pixels at 0.1 and 5 make 50 degrees; splitting the drag into five moves does not change
  // the total.
  EXPECT_NEAR(walker->transform().eulerAngles().y, 100 * 0.1f * 5.0f, 0.01f);
}

TEST_F(WalkerTest, PointerTurnsTheBodyUnlessTheMenuHoldsIt) {
  auto* selector = walker->AddComponent<BuildSystem::ObjectSelector>();
  Frames(1);
  input->Queue(InputEvent::PointerMove({500, 300}, {30, 0}));
  Frames(1);
  const float turned = walker->transform().eulerAngles().y;
  EXPECT_GT(turned, 1.0f);
  selector->CastOnCollapseEvent(false);  // opened or expanded
  input->Queue(InputEvent::PointerMove({600, 300}, {30, 0}));
  Frames(1);
  EXPECT_FLOAT_EQ(walker->transform().eulerAngles().y, turned);
  selector->CastOnCollapseEvent(true);  // collapsed or closed
  EXPECT_FALSE(controller->stopCamRotation);
  // Off and on again: the menu no longer holds the camera.
  controller->SetEnabled(false);
  controller->SetEnabled(true);
  // The same call held the camera before. The controller drops its link to the selector when
  // disabled, and enabling it does not restore the link.
  selector->CastOnCollapseEvent(false);
  EXPECT_FALSE(controller->stopCamRotation);
}

}  // namespace
}  // namespace building_test
