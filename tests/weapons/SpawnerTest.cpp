/*
 * Tests a weapon component that moves its object round a circle frame by frame and clones a
 * template at timed intervals. Each test gets its spawner from Make, or stages one when fields
 * must be set before it comes to life, then runs frames and counts the live crates. Movement goes
 * by frames, while cloning goes by scaled time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "weapons/Spawner.h"
#include "weapons/WeaponFixture.h"

namespace game_test {
namespace {

using weapons::Spawner;

class SpawnerTest : public WeaponFixture {
 protected:
  Spawner* Make(bool withTemplate = true) {
    SceneObject* s = rt.CreateObject("Spawner");
    spawner = s->AddComponent<Spawner>();
    if (withTemplate) spawner->prefabToSpawn = Proto("Crate", false);
    return spawner;
  }
  // Live leaves prototypes out, so the template, also named "Crate", does not add to the count.
  int Crates() const { return static_cast<int>(Live("Crate").size()); }
  Spawner* spawner = nullptr;
};

TEST_F(SpawnerTest, DefaultsDriveRoundACircleIn72Frames) {
  Make();
  const Vector3 start = spawner->transform().position();
  float widest = 0;
  // 36 of 72 frames is half a turn, at 360 / 72 = 5 degrees a frame.
  Frames(36);
  widest = (spawner->transform().position() - start).Magnitude();
  Frames(36);
  EXPECT_NEAR((spawner->transform().position() - start).Magnitude(), 0.0f, 1e-2f);
  // Half way round it stands a diameter away: 5 / (2 sin 2.5 deg) = 114.6 units.
  EXPECT_NEAR(widest, 114.6f, 0.1f);
}

TEST_F(SpawnerTest, ClonesCountScaledFrameTimeAndDropTheRemainder) {
  // The limit is above the longest frame used here, 0.5 s, so that no frame is cut short.
  rt.time().SetMaximumDeltaTime(1.0f);
  struct Case {
    float frequency, frame;
    int framesPerClone;
  };
  // 24 frames of 0.25 s add up to exactly 6.0 s. For 5.9, 11 frames of 0.5 s give 5.5 s, too
  // little, and the 12th gives 6.0 s. Both frame lengths are exact in binary, so the sums carry no
  // rounding error.
  for (Case c : {Case{6.0f, 0.25f, 24}, Case{5.9f, 0.5f, 12}}) {
    SCOPED_TRACE(c.frequency);
    Make();
    spawner->spawnFrequency = c.frequency;
    const std::string name = spawner->prefabToSpawn->name();
    std::vector<int> at;
    for (int f = 1; f <= c.framesPerClone * 3; ++f) {
      const int before = Crates();
      Frames(1, c.frame);
      if (Crates() > before) at.push_back(f);
    }
    EXPECT_EQ(at, (std::vector<int>{c.framesPerClone, 2 * c.framesPerClone, 3 * c.framesPerClone}));
    for (SceneObject* o : Live("Crate")) rt.Destroy(o);
    // The old spawner has to go too, or its crates would be counted in the next case. The
    // zero-length frame that follows adds no time.
    rt.Destroy(&spawner->object());
    Frames(1, 0.0f);
  }
}

TEST_F(SpawnerTest, TimeScaleZeroMakesNoClonesButKeepsItMoving) {
  Make();
  spawner->spawnFrequency = 0.1f;
  rt.time().SetTimeScale(0.0f);
  Frames(30);
  EXPECT_EQ(Crates(), 0);
  EXPECT_GT((spawner->transform().position()).Magnitude(), 10.0f);
}

TEST_F(SpawnerTest, SpawnOnStartMakesOneAtCreationAndAnEmptyTemplateNone) {
  SceneObject* proto = Proto("Crate", false);
  // Staging lets spawnOnStart and the template be set before the copy is created; Make adds its
  // spawner to an object already in the scene.
  SceneObject* s = rt.CreateStaged("Spawner", true);
  auto* sp = s->AddComponent<Spawner>();
  sp->spawnOnStart = true;
  sp->prefabToSpawn = proto;
  rt.Instantiate(*s, {3, 0, 0}, common::Quaternion::Euler(0, 45, 0));
  EXPECT_EQ(Crates(), 1);
  EXPECT_EQ(Live("Crate")[0]->transform().rotation(), common::Quaternion::Identity());

  // The first spawner's crate is still there, so a count of 1 means this one, without a template,
  // made nothing.
  Make(false);
  spawner->spawnFrequency = 0.1f;
  Frames(30);
  EXPECT_EQ(Crates(), 1);
}

}  // namespace
}  // namespace game_test
