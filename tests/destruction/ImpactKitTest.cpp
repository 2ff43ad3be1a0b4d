// The impact-sound kit and the support check skip work (no wall count for a silent source, no
// support ray while nothing free exists); on a struck wall that must change nothing a player
// hears or sees. The same scene runs twice, once with the skips and once counting and casting
// every step, and every step's sounds and pieces are compared.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "StruckWall.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace destruction {
namespace {

struct Sounding {
  int step, brick, playing;
  float volume, cutoff;
  bool operator==(const Sounding&) const = default;
};
struct PieceState {
  int step, piece;
  bool broken, kinematic;
  bool operator==(const PieceState&) const = default;
};

struct Recording {
  std::vector<Sounding> sounds;
  std::vector<PieceState> pieces;
  std::vector<common::Vector3> finalPositions;
  int neverCounted = 0;  // bricks whose walls were never counted
  int stepsWithoutFreeBodies = 0;
};

constexpr int kSteps = 600;

Recording Play(bool everyStep) {
  DistanceEqualizer::SetCountEverySilentStep(everyStep);
  FragmentSplit::SetRayEveryCheck(everyStep);
  Recording run;
  {
    test::StruckWall wall;
    auto* world = wall.rt.Service<engine::physics::PhysicsWorld>();
    // Settle and freeze (more than two seconds of rest), strike twice, and watch it all settle.
    for (int step = 0; step < kSteps; ++step) {
      if (step == 120) wall.PlacePieces();
      // Behind the screen with a burst, then a clear part of the wall still frozen.
      if (step == 150) wall.Strike(-0.4f);
      if (step == 155) wall.Burst(-0.4f);
      if (step == 230) wall.Strike(2.6f);
      wall.Step();
      run.stepsWithoutFreeBodies += world->freeBodyCount() == 0 ? 1 : 0;
      for (int i = 0; i < static_cast<int>(wall.bricks.size()); ++i) {
        engine::SceneObject* b = wall.bricks[i];
        auto* source = b->GetComponent<engine::audio::AudioSource>();
        if (const int n = source->playingCount(); n > 0)
          run.sounds.push_back({step, i, n, source->volume(), b->GetComponent<engine::audio::AudioLowPassFilter>()->cutoffFrequency});
      }
      for (int i = 0; i < static_cast<int>(wall.pieces.size()); ++i) {
        FragmentSplit* p = wall.pieces[i];
        run.pieces.push_back({step, i, p->isBroken(), p->GetComponent<engine::physics::RigidBody>()->isKinematic});
      }
    }
    for (engine::SceneObject* b : wall.bricks) {
      run.finalPositions.push_back(b->transform().position());
      const auto& ray = b->GetComponent<DistanceEqualizer>()->lastRay();
      run.neverCounted += ray.direction == common::Vector3{} ? 1 : 0;
    }
  }
  DistanceEqualizer::SetCountEverySilentStep(false);
  FragmentSplit::SetRayEveryCheck(false);
  return run;
}

TEST(ImpactKit, AStruckWallSoundsAndBreaksAlikeWithAndWithoutTheSkips) {
  const Recording plain = Play(true);
  const Recording lean = Play(false);

  // The scene does what it is for: sounds, walls on some lines, pieces held and broken, and
  // stretches with nothing free in the world.
  ASSERT_GT(plain.sounds.size(), 20u);
  bool muffled = false, clear = false;
  for (const Sounding& s : plain.sounds) (s.volume < 1.0f ? muffled : clear) = true;
  EXPECT_TRUE(muffled && clear);
  int broken = 0;
  for (const PieceState& p : plain.pieces) broken += p.step == kSteps - 1 && p.broken ? 1 : 0;
  EXPECT_GT(broken, 0);
  EXPECT_LT(broken, test::StruckWall::kPieces);
  EXPECT_GT(plain.stepsWithoutFreeBodies, 10);
  EXPECT_EQ(plain.neverCounted, 0);
  EXPECT_GT(lean.neverCounted, 0) << "the silent bricks were counted all the same";

  ASSERT_EQ(lean.sounds.size(), plain.sounds.size());
  for (std::size_t i = 0; i < plain.sounds.size(); ++i) {
    const Sounding& a = plain.sounds[i];
    const Sounding& b = lean.sounds[i];
    SCOPED_TRACE(testing::Message() << "step " << a.step << ", brick " << a.brick);
    EXPECT_EQ(std::tie(b.step, b.brick, b.playing), std::tie(a.step, a.brick, a.playing));
    EXPECT_EQ(b.volume, a.volume);
    EXPECT_EQ(b.cutoff, a.cutoff);
  }
  EXPECT_TRUE(lean.pieces == plain.pieces);
  EXPECT_TRUE(lean.finalPositions == plain.finalPositions);
}

}  // namespace
}  // namespace destruction
