/*
 * Fires two kinds of cannon by queued presses and checks how many balls appear and how fast they
 * leave. MyCanon is tested bare, with a muzzle and a ball template. CanonShoot sits on a trigger
 * zone, and a visitor must stand inside before a press counts. Muzzles are turned to face +x, so
 * launch speed is read from the x velocity alone. Input waits for the next frame, so a press, some
 * frames, a release and another frame make up one shot.
 */
#include <gtest/gtest.h>

#include "weapons/Cannons.h"
#include "weapons/MyBall.h"
#include "weapons/WeaponFixture.h"

namespace game_test {
namespace {

using weapons::CanonShoot;
using weapons::MyCanon;

class CannonTest : public WeaponFixture {
 protected:
  SceneObject* Muzzle(Vector3 at) {
    SceneObject* m = rt.CreateObject("Muzzle");
    m->transform().SetPosition(at);
    m->transform().SetEulerAngles({0, 90, 0});  // forward is +x
    return m;
  }
};

TEST_F(CannonTest, MyCanonFiresOncePerPressAtLaunchForceWhateverTheMass) {
  for (float mass : {1.0f, 2.0f}) {
    SCOPED_TRACE(mass);
    // The mass is part of the name, so the second pass counts only its own balls while the first
    // pass's ball still exists.
    SceneObject* proto = Proto("Ball " + std::to_string(mass), true, mass);
    proto->AddComponent<weapons::MyBall>();
    auto* canon = rt.CreateObject("Canon")->AddComponent<MyCanon>();
    canon->_muzzle = Muzzle({0, 20, 0});
    canon->_ballPrefab = proto;
    canon->LaunchForce = 7.0f;
    Press();
    Frames(4);  // held: one ball
    Release();
    Frames(1);
    std::vector<SceneObject*> balls = Live(proto->name());
    ASSERT_EQ(balls.size(), 1u);
    auto* body = balls[0]->GetComponent<RigidBody>();
    // Both masses expect 7, so LaunchForce acts here as a speed; CanonShoot below divides by the
    // mass instead.
    EXPECT_NEAR(body->velocity().x, 7.0f, 1e-3f);
    EXPECT_NEAR(balls[0]->transform().eulerAngles().y, 90.0f, 1e-2f);
    rt.Destroy(&canon->object());
    Frames(1);
  }
}

TEST_F(CannonTest, MissingTemplateIsOneErrorAndNoShot) {
  auto* canon = rt.CreateObject("Canon")->AddComponent<MyCanon>();
  canon->_muzzle = Muzzle({0, 2, 0});
  Press();
  Frames(1);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "MyCanon on \"Canon\": _ballPrefab is not set"));
  EXPECT_EQ(Errors(), 1);

  SceneObject* bodiless = Proto("Bodiless", /*body=*/false);
  canon->_ballPrefab = bodiless;
  // The button must come up for a frame first, or the next Press would not be a fresh one.
  Release();
  Frames(1);
  Press();
  Frames(1);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Error, "MyCanon on \"Canon\": _ballPrefab has no rigid body"));
  EXPECT_TRUE(Live("Bodiless").empty());
}

class CanonShootTest : public CannonTest {
 protected:
  void SetUp() override {
    rt.time().SetFixedDeltaTime(0.02f);
    SceneObject* zone = Box({0, 0, 0}, {4, 4, 4}, false, false, "Zone");
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    zone->GetComponent<BoxCollider>()->ApplyChanges();
    canon = zone->AddComponent<CanonShoot>();
    canon->ballPos = Muzzle({0, 30, 0});
    ballProto = Proto("Cannon ball");
    canon->Ball = ballProto;
    // No collider on the effect: balls of later shots start where it stands.
    SceneObject* flash = rt.CreateStaged("Muzzle flash", /*prototype=*/true);
    rt.templates().Add("Muzzle flash", flash);
    canon->effect = flash;
  }
  // A kinematic body at the zone's centre stays inside without falling out, so it remains a
  // visitor for the whole test.
  SceneObject* Visitor(const std::string& tag) {
    SceneObject* v = Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, true, true, "Visitor");
    v->SetTag(tag);
    return v;
  }
  int Balls() const { return static_cast<int>(Live("Cannon ball").size()); }
  CanonShoot* canon = nullptr;
  SceneObject* ballProto = nullptr;
};

TEST_F(CanonShootTest, FiresForThePlayerOnlyOncePerStepWithThePress) {
  Visitor("Untagged");
  Frames(3);
  Press();
  Frames(1, 0.02f);
  EXPECT_EQ(Balls(), 0);
  Release();

  Visitor("Player");
  Frames(3, 0.02f);
  struct Case {
    float frame;
    int steps;
  };
  // A frame of 0.04 s takes two physics steps, each of which sees the press; one of 0.01 s
  // after a whole step takes none.
  for (Case c : {Case{0.04f, 2}, Case{0.02f, 1}}) {
    const int before = Balls();
    Press();
    Frames(1, c.frame);
    Release();
    // Counting after the release frame also shows that letting go fires nothing.
    Frames(1, 0.02f);
    EXPECT_EQ(Balls() - before, c.steps) << "frame " << c.frame;
    EXPECT_EQ(static_cast<int>(Live("Muzzle flash").size()), Balls());
  }
  const int before = Balls();
  Frames(1, 0.01f);  // half a step left in the accumulator
  Press();
  Frames(1, 0.005f);
  EXPECT_EQ(Balls(), before);
}

TEST_F(CanonShootTest, LaunchSpeedIsForceTimesStepOverMass) {
  Visitor("Player");
  Frames(2, 0.02f);
  for (float mass : {1.0f, 2.0f}) {
    // Changing the template affects later copies only; the ball already fired keeps its mass.
    ballProto->GetComponent<RigidBody>()->mass = mass;
    Press();
    Frames(1, 0.02f);
    Release();
    Frames(1, 0.02f);
    std::vector<SceneObject*> balls = Live("Cannon ball");
    ASSERT_EQ(balls.size(), mass == 1.0f ? 1u : 2u);
    // Live's order is not relied on: with one ball both ends are the same object, with two the
    // higher creation order wins.
    SceneObject* newest = balls[0]->creationOrder() > balls.back()->creationOrder() ? balls[0] : balls.back();
    // Mass 1 expects 260 and mass 2 expects 130.
    EXPECT_NEAR(newest->GetComponent<RigidBody>()->velocity().x, 260.0f / mass, 0.5f) << "mass " << mass;
  }
}

}  // namespace
}  // namespace game_test
