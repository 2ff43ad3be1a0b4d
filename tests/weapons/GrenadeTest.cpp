/*
 * Throws grenades, drops a bomb and trips a trigger, then checks when each goes off and what it
 * leaves behind. Fuses and effects run on scaled time while Seconds counts real frame time, so the
 * tests change the time scale to tell the two apart. Timed checks come in pairs, one shortly
 * before the expected moment and one shortly after. The last test feeds in values that are not
 * finite and keeps a running count of warnings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "weapons/Grenades.h"
#include "weapons/WeaponFixture.h"

namespace game_test {
namespace {

using weapons::Bomb;
using weapons::BombTrigger;
using weapons::GrenadeScript;
using weapons::GrenadeThrow;

class GrenadeTest : public WeaponFixture {
 protected:
  // `fuse` is the script on the template, so a delay written to it reaches grenades instantiated
  // afterwards, not those already thrown.
  void SetUp() override {
    grenadeProto = Proto("Grenade", true, 3.0f);
    fuse = grenadeProto->AddComponent<GrenadeScript>();
    fuse->ExplosionEffect = Proto("Blast", false);
    SceneObject* t = rt.CreateObject("Thrower");
    t->transform().SetPosition({0, 40, 0});
    t->transform().SetEulerAngles({0, 90, 0});
    thrower = t->AddComponent<GrenadeThrow>();
    thrower->grenadePrefab = grenadeProto;
  }
  // Needs a CallFIre in the scene to throw anything, since the only direct call to FIre comes a
  // frame after the press and must add no second grenade.
  void Throw() {
    Press();
    Frames(1);
    Release();
    Frames(1);
    thrower->FIre();  // outside the frame of the press: nothing
  }
  SceneObject* grenadeProto = nullptr;
  GrenadeScript* fuse = nullptr;
  GrenadeThrow* thrower = nullptr;
};

// The scene binding calls FIre in the frame of the press.
class CallFIre : public engine::Component {
 public:
  GrenadeThrow* target = nullptr;
  void OnFrame() override { target->FIre(); }
};

TEST_F(GrenadeTest, ThrowLeavesAtThrowForceAndTheFuseStandsStillAtTimeScaleZero) {
  rt.CreateObject("Binder")->AddComponent<CallFIre>()->target = thrower;
  rt.time().SetTimeScale(0.0f);
  Throw();
  std::vector<SceneObject*> g = Live("Grenade");
  ASSERT_EQ(g.size(), 1u);
  // Five real seconds outlast the three-second fuse, yet at time scale zero the countdown must
  // still read 3.
  Seconds(5);
  EXPECT_EQ(Live("Grenade").size(), 1u);
  EXPECT_NEAR(g[0]->GetComponent<GrenadeScript>()->countdownLeft(), 3.0f, 1e-6f);
  EXPECT_NEAR(g[0]->transform().position().x, 0.0f, 1e-4f);  // hangs where it was made

  rt.time().SetTimeScale(1.0f);
  Frames(2);
  EXPECT_NEAR(g[0]->GetComponent<RigidBody>()->velocity().x, 40.0f, 1e-3f);  // mass 3 changes nothing
  // The two frames above plus 2.8 s make about 2.83 s, short of the fuse; the next 0.3 s carry it
  // to about 3.13 s, past it.
  Seconds(2.8);
  EXPECT_EQ(Live("Grenade").size(), 1u);
  EXPECT_TRUE(Live("Blast").empty());
  Seconds(0.3);
  EXPECT_TRUE(Live("Grenade").empty());
  EXPECT_EQ(Live("Blast").size(), 1u);
}

TEST_F(GrenadeTest, BlastPushesEveryBodyOncePerColliderAndFreesNoFrozenOne) {
  fuse->delay = 0.0f;
  SceneObject* one = Box({-2, 0, 0}, {0.5f, 0.5f, 0.5f}, true, false, "One");
  SceneObject* two = Box({2, 0, 0}, {0.5f, 0.5f, 0.5f}, true, false, "Two");
  two->AddComponent<SphereCollider>()->radius = 0.2f;  // a second collider on the same object
  SceneObject* frozen = Box({0, 2, 0}, {0.5f, 0.5f, 0.5f}, true, true, "Frozen");
  frozen->SetTag("Destructible");
  SceneObject* far = Box({0, 0, 8}, {0.5f, 0.5f, 0.5f}, true, false, "Far");
  // With gravity off, any speed comes from the blast, so the far box can be held to exactly zero.
  for (SceneObject* o : {one, two, far}) o->GetComponent<RigidBody>()->SetUseGravity(false);
  Frames(1, 0.02f);
  rt.Instantiate(*grenadeProto, {0, 0, 0}, common::Quaternion::Identity());
  Frames(2, 0.02f);
  const float v1 = one->GetComponent<RigidBody>()->velocity().x;
  const float v2 = two->GetComponent<RigidBody>()->velocity().x;
  EXPECT_LT(v1, -1.0f);
  // The boxes stand at equal distances on opposite sides, so one push each would give mirrored
  // speeds. The second collider doubles the push on Two: a v1 of -3 expects about 6, within 0.15.
  EXPECT_NEAR(v2, -2.0f * v1, 0.05f * std::fabs(v1));
  EXPECT_TRUE(frozen->GetComponent<RigidBody>()->isKinematic);
  EXPECT_NEAR(frozen->transform().position().y, 2.0f, 1e-5f);
  EXPECT_EQ(far->GetComponent<RigidBody>()->velocity().Magnitude(), 0.0f);
  EXPECT_TRUE(Live("Grenade").empty());
}

TEST_F(GrenadeTest, BombGoesOffAtItsFirstTouchAndItsEffectLastsThreeSeconds) {
  Ground();
  SceneObject* bomb = Box({0, 0.3f, 0}, {0.5f, 0.5f, 0.5f}, true, false, "Bomb");
  bomb->AddComponent<Bomb>()->explosion = Proto("Bomb blast", false);
  // The bomb's underside starts 0.05 above the ground, so the touch falls within these ten frames.
  // The effect ages for the rest of them at full speed, and that part must stay under 0.1 s for
  // the check after 2.9 scaled seconds to hold.
  Frames(10);  // settles onto the ground at a crawl
  EXPECT_TRUE(Live("Bomb").empty());
  ASSERT_EQ(Live("Bomb blast").size(), 1u);
  rt.time().SetTimeScale(0.5f);
  Seconds(5.8);  // 2.9 s of scaled time
  EXPECT_EQ(Live("Bomb blast").size(), 1u);
  Seconds(0.4);
  EXPECT_TRUE(Live("Bomb blast").empty());
}

TEST_F(GrenadeTest, AnyBodyEnteringATriggerSetsOffItsEffectAndRemovesTheBomb) {
  SceneObject* zone = Box({0, 0, 0}, {2, 2, 2}, false, false, "Bomb zone");
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  zone->GetComponent<BoxCollider>()->ApplyChanges();
  SceneObject* fx = rt.CreateObject("Fx");
  fx->SetActive(false);
  SceneObject* bomb = rt.CreateObject("Pillar bomb");
  auto* trigger = zone->AddComponent<BombTrigger>();
  trigger->BombFx = fx;
  trigger->BombObject = bomb;
  // Two frames with the zone empty show that the trigger does not fire by itself.
  Frames(2);
  EXPECT_FALSE(fx->activeSelf());
  SceneObject* stone = Box({0, 3, 0}, {0.4f, 0.4f, 0.4f}, true, false, "Stone");  // untagged
  (void)stone;
  // The stone's underside is at 2.8 and the zone's top at 1, so it falls 1.8 units before it
  // enters.
  Seconds(1);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_EQ(rt.Find("Pillar bomb"), nullptr);
}

}  // namespace
}  // namespace game_test

#include "weapons/Cannons.h"
#include "weapons/Spawner.h"

namespace game_test {
namespace {

// Values that are not finite never reach the simulation or a transform: one warning each.
TEST_F(GrenadeTest, NonFiniteTuningIsRefusedWithOneWarningEach) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The count runs over the whole log, so each part below expects one more than the part before:
  // 1, 2, then 3.
  auto warnings = [&] { return rt.log().CountLevel(common::LogLevel::Warning); };

  // A fuse of NaN seconds is the default three.
  fuse->delay = nan;
  rt.Instantiate(*grenadeProto, {0, 40, 0}, common::Quaternion::Identity());
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning, "GrenadeScript on \"Grenade\": delay is not a finite number; using 3.00"));
  Seconds(3.1);
  EXPECT_TRUE(Live("Grenade").empty());

  // A spawner told to move by infinity stays where it is, warned once.
  SceneObject* s = rt.CreateObject("Spawner");
  auto* spawner = s->AddComponent<weapons::Spawner>();
  spawner->moveAmount = inf;
  // No turning leaves the infinite move as the spawner's only cause for a warning, and three
  // frames must still give just one.
  spawner->turnAmount = 0;
  Frames(3);
  EXPECT_EQ(warnings(), 2);
  EXPECT_TRUE(s->transform().position().IsFinite());

  // A cannon's launch speed of NaN: the physics layer refuses the velocity, the ball stays put.
  SceneObject* ball = Proto("Ball");
  auto* canon = rt.CreateObject("Canon")->AddComponent<weapons::MyCanon>();
  canon->_muzzle = rt.CreateObject("Muzzle");
  canon->_ballPrefab = ball;
  canon->LaunchForce = nan;
  Press();
  Frames(2);
  EXPECT_EQ(warnings(), 3);
  // The ball is still made; only its launch velocity is refused.
  ASSERT_EQ(Live("Ball").size(), 1u);
  EXPECT_EQ(Live("Ball")[0]->GetComponent<RigidBody>()->velocity().Magnitude(), 0.0f);
}

}  // namespace
}  // namespace game_test
