/*
 * Tests guns that cast a ray from the camera, along with the blast, material, light and dust
 * effects around them. The camera stands at height 1 looking along +z, and the walls shot at are
 * centred on z = 10 with a depth of 1, so hits land at z = 9.5. After placing a wall the tests run
 * two frames before they shoot. Templates stay out of the counts, so an effect is checked by how
 * many live copies of it exist.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/GameSounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "time/TimeManager1.h"
#include "weapons/BlastZone.h"
#include "weapons/Example.h"
#include "weapons/ExplosionMat.h"
#include "weapons/Fire.h"
#include "weapons/HitscanWeapon.h"
#include "weapons/ScopeGuns.h"
#include "weapons/WeaponFixture.h"

namespace game_test {
namespace {

using namespace weapons;

class GunsTest : public WeaponFixture {
 protected:
  void SetUp() override {
    SceneObject* view = rt.CreateObject("View");
    view->transform().SetPosition({0, 1, 0});
    cam = view->AddComponent<engine::render::Camera>();
    blast = Proto("Blast", false);
  }
  engine::render::Camera* cam = nullptr;
  SceneObject* blast = nullptr;
};

// Calls Fire in each frame, so whether a shot goes off is left to the gun's own check of the
// press.
class CallFire : public engine::Component {
 public:
  ExplosionGun* gun = nullptr;
  void OnFrame() override { gun->Fire(); }
};

TEST_F(GunsTest, ExplosionGunHitsTheCentreOfTheViewAndOnlyAHitTouchesTime) {
  auto* tm = rt.CreateObject("TimeManager")->AddComponent<timecontrol::TimeManager1>();
  auto* gun = rt.CreateObject("Gun")->AddComponent<ExplosionGun>();
  gun->explosion = blast;
  gun->cam = cam;
  gun->timeManager = tm;
  rt.CreateObject("Binder")->AddComponent<CallFire>()->gun = gun;
  // A scale other than 1 makes both outcomes visible: it stays 0.3 after a miss and returns to 1
  // after a hit.
  rt.time().SetTimeScale(0.3f);

  // Nothing ahead: nothing placed, the time scale stays.
  input->Queue(engine::input::InputEvent::PointerMove({5, 5}, {0, 0}));
  Press();
  Frames(1);
  Release();
  EXPECT_TRUE(Live("Blast").empty());
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 0.3f);

  // A wall ahead; the press lands far from the centre, the shot still goes straight ahead.
  Box({0, 1, 10}, {6, 6, 1}, false, false, "Wall");
  Frames(2);
  input->Queue(engine::input::InputEvent::PointerMove({3, 700}, {0, 0}));
  Press();
  Frames(1);
  Release();
  std::vector<SceneObject*> placed = Live("Blast");
  ASSERT_EQ(placed.size(), 1u);
  // The shot lands at x = 0 and y = 1, straight ahead of the camera, although the pointer was
  // moved to (3, 700).
  EXPECT_NEAR((placed[0]->transform().position() - Vector3{0, 1, 9.5f}).Magnitude(), 0.0f, 1e-3f);
  EXPECT_NEAR((placed[0]->transform().forward() - Vector3{0, 0, -1}).Magnitude(), 0.0f, 1e-3f);  // along the normal
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 1.0f);
}

TEST_F(GunsTest, ScopeGunFiresOnFire1AndLeavesTimeAlone) {
  auto* gun = rt.CreateObject("Scope")->AddComponent<PricelGun>();
  gun->explosion = blast;
  gun->cam = cam;
  Box({0, 1, 10}, {6, 6, 1}, false, false, "Wall");
  rt.time().SetTimeScale(0.5f);
  Frames(2);
  Press();
  // Held for three frames, the button must still give one blast. No binder is needed, as this gun
  // reads the press itself.
  Frames(3);
  Release();
  EXPECT_EQ(Live("Blast").size(), 1u);
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 0.5f);
}

TEST_F(GunsTest, BlastZoneReplacesOncePerColliderInReach) {
  SceneObject* brokenProto = Proto("Barrel broken", false);
  // Each barrel gets one box collider, and `twoColliders` adds a sphere to the same object, which
  // makes the blast count it twice.
  auto barrel = [&](Vector3 at, bool twoColliders) {
    SceneObject* b = Box(at, {1, 1, 1}, false, false, "Barrel");
    if (twoColliders) b->AddComponent<SphereCollider>()->radius = 0.3f;
    b->AddComponent<CanBeDestroyer>()->destroyed = brokenProto;
    return b;
  };
  barrel({1, 0, 0}, false);
  barrel({-1, 0, 0}, true);
  barrel({20, 0, 0}, false);
  // In reach but without a CanBeDestroyer, so it must survive.
  Box({0, 0, 1}, {1, 1, 1}, false, false, "Plain");
  Frames(1);
  rt.CreateObject("Zone")->AddComponent<Explosion123>()->Radius = 3.0f;
  Frames(2);
  // Barrels at 1 and -1 lie within the radius of 3 and give 1 + 2 = 3 broken copies; the one at 20
  // is out of reach.
  EXPECT_EQ(Live("Barrel broken").size(), 3u);  // one, plus two for the two-collider barrel
  EXPECT_EQ(Live("Barrel").size(), 1u);         // the far one
  EXPECT_NE(rt.Find("Plain"), nullptr);

  // A destroyer without its broken version stays whole and says so once.
  Box({0, 0, -1}, {1, 1, 1}, false, false, "Unbroken")->AddComponent<CanBeDestroyer>();
  Frames(5);
  EXPECT_NE(rt.Find("Unbroken"), nullptr);
  // The count is exact, so a message repeated in each of the five frames would fail here.
  EXPECT_EQ(rt.log().Count("CanBeDestroyer on \"Unbroken\": destroyed is not set"), 1);
}

TEST_F(GunsTest, ExplosionMaterialIsItsOwnAndFollowsPositionAndSmallestScale) {
  auto shared = std::make_shared<engine::render::Material>();
  // Builds a plain object on the shared material with no ExplosionMat, as a control that must keep
  // that material.
  auto make = [&](Vector3 at, Vector3 scale) {
    SceneObject* o = rt.CreateObject("Fireball");
    o->transform().SetPosition(at);
    o->transform().SetLocalScale(scale);
    o->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(shared);
    return o;
  };
  // Made from a template, so that the ramp is set before the creation hook, as scene data sets it.
  SceneObject* proto = rt.CreateStaged("Fireball", true);
  proto->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(shared);
  auto ramp = std::make_shared<engine::render::Texture>();
  proto->AddComponent<ExplosionMat>()->ramp = ramp;
  SceneObject* a = rt.Instantiate(*proto, {1, 2, 3}, common::Quaternion::Identity());
  // The three scales differ so that only the smallest, 6, can account for the expected radius of
  // 1; using 10 or 8 would show.
  a->transform().SetLocalScale({10, 6, 8});
  SceneObject* other = make({0, 0, 0}, {1, 1, 1});
  Frames(1);
  // The pointer is kept across the move below, so the second position check also proves that the
  // same material is updated rather than replaced.
  auto m = a->GetComponent<engine::render::MeshRenderer>()->sharedMaterial();
  ASSERT_NE(m, shared);
  EXPECT_EQ(other->GetComponent<engine::render::MeshRenderer>()->sharedMaterial(), shared);
  EXPECT_EQ(m->GetTexture("_RampTex"), ramp);
  EXPECT_FLOAT_EQ(m->GetFloat("_Radius"), 1.0f);
  EXPECT_EQ(m->GetVector("_SpherePos"), (engine::render::Vector4{1, 2, 3, 0}));
  a->transform().SetPosition({4, 5, 6});
  Frames(1);
  EXPECT_EQ(m->GetVector("_SpherePos"), (engine::render::Vector4{4, 5, 6, 0}));
  // Had the values been written to the shared material, this would read 1 and each object using it
  // would change.
  EXPECT_EQ(shared->GetFloat("_Radius"), 0.0f);
}

TEST_F(GunsTest, FlashLightsTakeTurnsWhileTheSoundPlaysAndAreDarkWhenSilent) {
  // Audio is installed before the AudioSource is added and played.
  engine::audio::InstallAudio(rt, engine::audio::AudioMode::Silent);
  auto light = [&](const char* name) {
    auto* l = rt.CreateObject(name)->AddComponent<engine::render::Light>();
    l->SetEnabled(true);
    return l;
  };
  // Both lights start enabled, so finding them dark after the first step shows that Fire turned
  // them off. Nothing here hands them to Fire; it finds them itself.
  engine::render::Light* l1 = light("Fire1");
  engine::render::Light* l2 = light("Fire2");
  SceneObject* gun = rt.CreateObject("Gun");
  auto* source = gun->AddComponent<engine::audio::AudioSource>();
  gun->AddComponent<Fire>();
  rt.time().SetFixedDeltaTime(0.02f);
  // No clip: never sounds, both lights go dark at the first step.
  Frames(1, 0.02f);
  EXPECT_FALSE(l1->enabled());
  EXPECT_FALSE(l2->enabled());

  source->SetClip(engine::audio::MakeGunBurstSound());
  // The loop must keep the sound going for all 60 steps, 1.2 s, or the isPlaying check below stops
  // the test.
  source->SetLoop(true);
  source->Play();
  int switches = 0;
  bool last = l1->enabled();
  for (int i = 0; i < 60; ++i) {
    Frames(1, 0.02f);
    ASSERT_TRUE(source->isPlaying());
    if (l1->enabled() != last) {
      ++switches;
      last = l1->enabled();
    }
    // Both lights dark is allowed, as they are when the loop starts; both lit at once is not.
    if (l1->enabled() || l2->enabled()) {
      EXPECT_NE(l1->enabled(), l2->enabled()) << "step " << i;
    }
  }
  // A switch once more than 0.1 s has gathered: every sixth step of 0.02 s.
  EXPECT_EQ(switches, 10);
}

TEST_F(GunsTest, ExampleLocksLandscapeLeft) {
  // Starting from Portrait makes the change visible. No frame runs in between, so the lock must
  // happen while the component is being added.
  engine::render::RendererOf(rt).screen().SetOrientation(engine::render::ScreenOrientation::Portrait);
  rt.CreateObject("Orientation")->AddComponent<Example>();
  EXPECT_EQ(engine::render::RendererOf(rt).screen().orientation(), engine::render::ScreenOrientation::LandscapeLeft);
}

// Holes land from the pool of the group that fits best; exceptions get none; a full pool
// takes its oldest hole.
TEST_F(GunsTest, HitscanPicksTheGroupByPhysicsMaterialThenMaterialThenTag) {
  auto pool = [&](const char* name, int capacity = 8) {
    auto* p = rt.CreateObject(name)->AddComponent<engine::render::BulletHolePool>();
    p->capacity = capacity;
    return p;
  };
  auto* metalHoles = pool("Metal holes");
  auto* woodHoles = pool("Wood holes");
  auto* brickHoles = pool("Brick holes", 2);
  auto* anyHoles = pool("Any holes");
  auto metal = std::make_shared<engine::physics::PhysicsMaterial>();
  auto wood = std::make_shared<engine::render::Material>();
  auto* gun = rt.CreateObject("Rifle")->AddComponent<HitscanWeapon>();
  gun->cam = cam;
  // The catch-all group comes first and the most specific last, so a search that stopped at the
  // first match would fail most of the cases below.
  gun->bulletHoleGroups = {SmartBulletHoleGroup(), SmartBulletHoleGroup("Brick", nullptr, nullptr, brickHoles),
                           SmartBulletHoleGroup("Everything", wood, nullptr, woodHoles),
                           SmartBulletHoleGroup("Everything", nullptr, metal, metalHoles)};
  gun->bulletHoleGroups[0].bulletHole = anyHoles;
  gun->bulletHoleExceptions = {SmartBulletHoleGroup("Glass", nullptr, nullptr, nullptr)};
  EXPECT_EQ(SmartBulletHoleGroup().tag, "Everything");

  struct Case {
    const char* what;
    const char* tag;
    bool metalSurface, woodSurface;
    engine::render::BulletHolePool* expected;
  };
  // The metal brick fits all four groups and must go to the physics material's pool. The glass
  // also has the metal surface, yet its tag is an exception and wins over that match.
  const Case cases[] = {
      {"plain", "Untagged", false, false, anyHoles},       {"brick", "Brick", false, false, brickHoles},
      {"wooden brick", "Brick", false, true, woodHoles},  {"metal brick", "Brick", true, true, metalHoles},
      {"glass", "Glass", true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* target = Box({0, 1, 10}, {6, 6, 1}, false, false, c.what);
    target->SetTag(c.tag);
    if (c.metalSurface) target->GetComponent<BoxCollider>()->material = metal;
    if (c.woodSurface) target->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(wood);
    Frames(2);
    // Holes from earlier cases may still be live, so each case compares growth: the expected pool
    // gains one and the others nothing.
    const int before[] = {metalHoles->liveCount(), woodHoles->liveCount(), brickHoles->liveCount(), anyHoles->liveCount()};
    SceneObject* hole = gun->Shoot();
    EXPECT_EQ(hole != nullptr, c.expected != nullptr);
    engine::render::BulletHolePool* pools[] = {metalHoles, woodHoles, brickHoles, anyHoles};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pools[i]->liveCount() - before[i], pools[i] == c.expected ? 1 : 0) << i;
    if (hole) {
      // The hole sits 0.01 in front of the wall's face, on the camera's side.
      EXPECT_NEAR(hole->transform().position().z, 9.5f - 0.01f, 1e-3f);
    }
    // The targets share one place, so the old one has to be gone before the next is shot at.
    rt.Destroy(target);
    Frames(1);
  }

  // The brick pool holds two: a third hole takes the oldest.
  SceneObject* wall = Box({0, 1, 10}, {6, 6, 1}, false, false, "Brick wall");
  wall->SetTag("Brick");
  Frames(2);
  SceneObject* first = gun->Shoot();
  SceneObject* second = gun->Shoot();
  SceneObject* third = gun->Shoot();
  // This holds even if the hole from the brick case above still fills a slot: the first shot takes
  // the free slot, the second reuses that older hole, and the third comes back to the first.
  EXPECT_EQ(third, first);
  EXPECT_NE(second, first);
  EXPECT_EQ(brickHoles->liveCount(), 2);
}

}  // namespace
}  // namespace game_test

#include "weapons/ImpactEffect.h"

namespace game_test {
namespace {

// Dust at hard strikes on bricks and pre-cut pieces only.
TEST_F(GunsTest, ImpactDustOnlyForHardStrikesOnWhatBreaks) {
  SceneObject* dust = Proto("Dust", false);
  SceneObject* ball = Proto("Dusty ball");
  ball->AddComponent<ImpactEffect>()->effect = dust;
  struct Case {
    const char* what;
    const char* tag;
    int layer;
    float speed;
    int expected;
  };
  // Dust needs enough speed and either the Destructible tag or a layer in the mask. The piece is
  // untagged and passes by layer 8 alone, while the plain wall fails on both counts despite its
  // speed.
  const Case cases[] = {{"brick, hard", "Destructible", 0, 10, 1}, {"piece, hard", "Untagged", 8, 10, 1},
                        {"brick, soft", "Destructible", 0, 2, 0}, {"plain wall, hard", "Untagged", 0, 10, 0}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Targets and balls are never removed, so each case is set 20 units further along to keep it
    // clear of the others.
    x += 20;
    SceneObject* target = Box({x, 0, 5}, {2, 2, 1}, false, false, "Target");
    target->SetTag(c.tag);
    target->SetLayer(c.layer);
    ball->GetComponent<ImpactEffect>()->layers = common::LayerMask::Of(8);
    // The ball's centre starts 1 unit from the target's face at z = 4.5. At speed 2, thirty frames
    // cover 1 unit, so even the soft ball has time to touch.
    SceneObject* b = rt.Instantiate(*ball, {x, 0, 3.5f}, common::Quaternion::Identity());
    b->GetComponent<RigidBody>()->SetVelocity({0, 0, c.speed});
    const int before = static_cast<int>(Live("Dust").size());
    Frames(30);
    EXPECT_EQ(static_cast<int>(Live("Dust").size()) - before, c.expected);
  }
}

}  // namespace
}  // namespace game_test
