// The shipped Tower scene played by the game's own host from a replay that uses each view once:
// the fly-by circles past the turret, the button leads to the drag-look view and a finger turns
// it, the key leads to the strategy view, where a tap on the guard follows him, the wheel zooms,
// the right button tilts the view up to the sky, a tap on the sky keeps the guard and a tap on
// the ground lets him go; the key then leads back to the fly-by.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"

#include <cstdlib>
#include <functional>
#include <map>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "camera/Cam.h"
#include "camera/ViewSwitcher.h"
#include "camera/touchCam.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/rig/StrategyCamera.h"

namespace camera_test {
namespace {

using common::Vector3;
using engine::SceneObject;

class TowerSceneTest : public game_host_test::GameHostTest {
 protected:
  bool Active(const char* name) {
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name) return o->activeInHierarchy();
    return false;
  }
  SceneObject* Named(const char* name) {
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name) return o;
    return nullptr;
  }
};

TEST_F(TowerSceneTest, AReplayUsesEachViewOnce) {
  ASSERT_TRUE(rt.scenes().LoadNow("Tower"));
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(std::string(TOWER_REPLAY)));
  SceneObject* flyby = Named("Fly-by");
  SceneObject* drag = Named("Drag look");
  SceneObject* strategy = Named("Strategy");
  SceneObject* turret = rt.Find("Turret");
  SceneObject* guard = rt.Find("Guard");
  ASSERT_TRUE(flyby && drag && strategy && turret && guard);
  // Nothing here looks at the picture; not drawing keeps the run cheap. The cameras still turn
  // taps into rays.
  for (SceneObject* view : {flyby, drag, strategy}) view->GetComponent<engine::render::Camera>()->SetEnabled(false);
  auto* rig = strategy->GetComponent<engine::rig::StrategyCamera>();
  auto* look = drag->GetComponent<camera::touchCam>();
  const float startZ = flyby->transform().position().z;

  std::map<int, std::function<void()>> checks = {
      {60, [&] {
         EXPECT_TRUE(Active("Fly-by"));
         EXPECT_FALSE(Active("Drag look"));
         EXPECT_NEAR(flyby->transform().position().z, startZ - 12.0f, 0.5f) << "a second towards -Z at 12 units a second";
         const Vector3 toTurret = (turret->transform().position() - flyby->transform().position()).Normalized();
         EXPECT_GT(Vector3::Dot(flyby->transform().forward(), toTurret), 0.999f);
         // The turret keeps its gun on the listener, which rides with the view shown.
         EXPECT_GT(Vector3::Dot(turret->transform().forward(), -toTurret), 0.999f);
       }},
      {66, [&] {
         EXPECT_TRUE(Active("Drag look")) << "the button leads on";
         EXPECT_FALSE(Active("Fly-by"));
       }},
      {90, [&] {
         EXPECT_NEAR(look->xAngle, 18.0f, 1e-3f);
         EXPECT_NEAR(look->yAngle, 348.75f, 1e-3f);
       }},
      {105, [&] { EXPECT_TRUE(Active("Strategy")) << "the key leads on"; }},
      {120, [&] { EXPECT_EQ(rig->target.get(), guard) << "a tap on the guard follows him"; }},
      {135, [&] { EXPECT_LT(rig->distance, 32.0f) << "the wheel zooms in"; }},
      {190, [&] {
         EXPECT_EQ(rig->pitch, rig->minPitch) << "the right button tilts the view";
         EXPECT_LT(Vector3::Distance(rig->currentFocus(), guard->transform().position()), 0.1f);
       }},
      {210, [&] { EXPECT_EQ(rig->target.get(), guard) << "a tap on the sky keeps the target"; }},
      {230, [&] { EXPECT_EQ(rig->target.get(), nullptr) << "a tap on the ground lets go"; }},
      {250, [&] {
         EXPECT_TRUE(Active("Fly-by")) << "round to the first view";
         EXPECT_FALSE(Active("Strategy"));
       }},
  };
  for (int frame = 0; frame <= 250; ++frame) {
    rt.Tick(1.0f / 60.0f);
    if (auto c = checks.find(frame); c != checks.end()) {
      SCOPED_TRACE(testing::Message() << "frame " << frame);
      c->second();
    }
  }
  for (const auto& e : rt.log().Entries()) EXPECT_NE(e.level, common::LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace camera_test
