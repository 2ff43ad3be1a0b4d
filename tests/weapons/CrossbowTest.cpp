#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "weapons/Crossbow.h"
#include "weapons/WeaponFixture.h"

namespace game_test {
namespace {

using weapons::Arrow;
using weapons::Crossbow;

class CrossbowTest : public WeaponFixture {
 protected:
  // A camera at the origin looking along +z with the crossbow on a child and its launch point
  // offset below and to the right.
  void SetUp() override {
    SceneObject* view = rt.CreateObject("View");
    view->AddComponent<engine::render::Camera>();
    SceneObject* bow = rt.CreateObject("Bow", view);
    SceneObject* launch = rt.CreateObject("Launch", bow);
    launch->transform().SetLocalPosition({1, -0.5f, 0.5f});
    arrowProto = Proto("Arrow");
    arrowProto->AddComponent<Arrow>();
    crossbow = bow->AddComponent<Crossbow>();
    crossbow->ArrowPrefab = arrowProto;
    crossbow->ArrowLaunch = launch;
    crossbow->ArrowSpeed = 40.0f;
  }
  void Tap() {
    Press();
    Frames(1);
    Release();
  }
  int Arrows() const { return static_cast<int>(Live("Arrow").size()); }
  SceneObject* arrowProto = nullptr;
  Crossbow* crossbow = nullptr;
};

TEST_F(CrossbowTest, FireRateBlocksEarlyPressesAndZeroAllowsEvery) {
  crossbow->FireRate = 0.5f;
  Tap();
  EXPECT_EQ(Arrows(), 1);
  Seconds(0.2);
  Tap();
  EXPECT_EQ(Arrows(), 1);  // too early
  Seconds(0.4);
  Tap();
  EXPECT_EQ(Arrows(), 2);
  Seconds(5);  // the timer keeps falling while idle: the next press shoots at once
  EXPECT_LT(crossbow->firetimerForTest(), -4.0f);
  Tap();
  EXPECT_EQ(Arrows(), 3);

  crossbow->FireRate = 0.0f;
  Seconds(0.6);  // the last shot's 0.5 s still runs
  for (int i = 0; i < 3; ++i) {
    Tap();
    Frames(1);
  }
  EXPECT_EQ(Arrows(), 6);
}

TEST_F(CrossbowTest, ArrowFliesAtThePointAHundredUnitsAheadOfTheView) {
  Tap();
  std::vector<SceneObject*> arrows = Live("Arrow");
  ASSERT_EQ(arrows.size(), 1u);
  const Vector3 v = arrows[0]->GetComponent<RigidBody>()->velocity();
  const Vector3 expected = (Vector3{0, 0, 100} - Vector3{1, -0.5f, 0.5f}).Normalized() * 40.0f;
  EXPECT_NEAR((v - expected).Magnitude(), 0.0f, 0.05f);
  // It points along its flight.
  EXPECT_NEAR((arrows[0]->transform().forward() - v.Normalized()).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(CrossbowTest, SlowArrowKeepsItsDirectionAndStruckArrowGoesAfterFiftyMilliseconds) {
  Tap();
  SceneObject* arrow = Live("Arrow")[0];
  auto* body = arrow->GetComponent<RigidBody>();
  const Vector3 before = arrow->transform().forward();
  body->SetVelocity({0.1f, 0, 0});  // below 0.2: no turn
  Frames(1);
  EXPECT_NEAR((arrow->transform().forward() - before).Magnitude(), 0.0f, 1e-3f);

  body->SetVelocity({0, 0, 0});
  Box({arrow->transform().position().x, arrow->transform().position().y, arrow->transform().position().z + 1.0f},
      {2, 2, 0.5f}, false, false, "Target");
  body->SetVelocity({0, 0, 20});
  int frames = 0;
  while (body->velocity().z > 19.0f && frames++ < 30) Frames(1);  // until it strikes the target
  ASSERT_LT(frames, 30);
  Frames(1);
  EXPECT_EQ(Arrows(), 1);  // 0.05 s is three frames of 1/60 s
  Frames(3);
  EXPECT_EQ(Arrows(), 0);
}

TEST_F(CrossbowTest, MissingLaunchPointIsOneErrorAndNoArrow) {
  crossbow->ArrowLaunch = nullptr;
  Tap();
  EXPECT_EQ(Arrows(), 0);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "Crossbow on \"Bow\": ArrowLaunch is not set"));
}

}  // namespace
}  // namespace game_test
