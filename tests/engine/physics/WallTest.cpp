// What a player sees of a brick wall: left alone it stands still until its bricks freeze;
// struck, the bricks near the blow come loose. Bodies placed in the air still fall.
#include <algorithm>

#include "PhysicsFixture.h"
#include "WallScene.h"

namespace physics_test {
namespace {

// Freezes its body once it has slept for more than two seconds of steps, the way the wall
// kit's rest check does.
class FreezeWhenRested : public engine::Component {
 public:
  float timer = 0;
  bool frozen = false;
  bool everFrozen = false;
  int frozenAtStep = -1;
  int stepsSeen = 0;
  void OnFixedStep() override {
    ++stepsSeen;
    auto* rb = GetComponent<RigidBody>();
    if (rb->IsSleeping()) {
      if (frozen) return;
      timer += runtime().time().fixedDeltaTime();
      if (timer > 2.0f) {
        rb->SetKinematic(true);
        timer = 0;
        frozen = true;
        if (!everFrozen) frozenAtStep = stepsSeen;
        everFrozen = true;
      }
    } else {
      timer = 0;
      frozen = false;
    }
  }
};

class WallTest : public PhysicsFixture {};

TEST_F(WallTest, WallLeftAloneStandsUntilItsBricksFreeze) {
  std::vector<SceneObject*> bricks = BuildWall(rt);  // 20 rows, 990 bricks, ends overhanging
  ASSERT_EQ(bricks.size(), 990u);
  std::vector<Vector3> built;
  for (SceneObject* b : bricks) {
    built.push_back(b->transform().position());
    b->AddComponent<FreezeWhenRested>();
  }
  float worst = 0;
  for (int step = 0; step < 150; ++step) {  // three seconds at 0.02 s
    Steps(1);
    for (std::size_t i = 0; i < bricks.size(); ++i)
      worst = std::max(worst, Vector3::Distance(bricks[i]->transform().position(), built[i]));
  }
  EXPECT_LE(worst, 0.02f);
  int frozen = 0;
  for (SceneObject* b : bricks) {
    frozen += b->GetComponent<FreezeWhenRested>()->everFrozen ? 1 : 0;
    EXPECT_TRUE(b->GetComponent<RigidBody>()->isKinematic);
  }
  EXPECT_EQ(frozen, 990);
  // The wall is asleep from its first step on; the hooks of a step run before it, so the
  // first hook sees an awake wall and the 102nd has counted 101 steps of rest (> 2 s).
  EXPECT_EQ(bricks[0]->GetComponent<FreezeWhenRested>()->frozenAtStep, 102);
}

TEST_F(WallTest, StruckWallGivesWayWhereItIsHit) {
  WallLayout small;
  small.rows = 6;
  small.columns = 10;
  std::vector<SceneObject*> bricks = BuildWall(rt, small);
  Steps(5);
  for (SceneObject* b : bricks) ASSERT_TRUE(b->GetComponent<RigidBody>()->IsSleeping());
  SceneObject* ball = Ball({0.25f, 1.25f, -3}, 0.5f);
  auto* ears = ball->AddComponent<Recorder>();
  ball->GetComponent<RigidBody>()->SetMass(5);
  ball->GetComponent<RigidBody>()->SetVelocity({0, 0, 20});
  Steps(50);
  ASSERT_FALSE(ears->contacts.empty());
  EXPECT_GT(ears->contacts[0].relativeSpeed, 15.0f);
  int moved = 0;
  for (SceneObject* b : bricks) moved += b->transform().position().z > 0.3f ? 1 : 0;
  EXPECT_GT(moved, 0) << "bricks near the blow were knocked out";
}

TEST_F(WallTest, StruckWallStandsAwayFromTheBlow) {
  // The blow wakes the whole wall; far from it the bricks must settle where they were, not
  // slump or topple.
  WallLayout layout;
  layout.rows = 20;
  layout.columns = 30;
  std::vector<SceneObject*> bricks = BuildWall(rt, layout);
  std::vector<Vector3> built;
  for (SceneObject* b : bricks) built.push_back(b->transform().position());
  Steps(5);
  SceneObject* ball = Ball({-11.0f, 1.25f, -3}, 0.5f);  // a thrown ball: 26 units per second
  ball->GetComponent<RigidBody>()->SetVelocity({0, 0, 26});
  Steps(200);  // four seconds
  int near = 0, awake = 0;
  float worstFar = 0;
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    float moved = Vector3::Distance(bricks[i]->transform().position(), built[i]);
    if (built[i].x < -5.0f) {
      near += moved > 0.3f ? 1 : 0;
      continue;
    }
    worstFar = std::max(worstFar, moved);
    awake += bricks[i]->GetComponent<RigidBody>()->IsSleeping() ? 0 : 1;
  }
  EXPECT_GT(near, 3) << "the blow knocked bricks out";
  EXPECT_LT(worstFar, 0.15f) << "bricks away from the blow stay in the wall";
  EXPECT_EQ(awake, 0) << "the standing part goes back to sleep";
}

TEST_F(WallTest, BodiesPlacedInTheAirStillFall) {
  Ground();
  SceneObject* lone = Box({0, 3, 0}, {1, 1, 1}, true);
  // Two boxes touching each other but nothing else: they rest on nothing.
  SceneObject* a = Box({5, 3, 0}, {1, 1, 1}, true);
  SceneObject* b = Box({5, 4, 0}, {1, 1, 1}, true);
  // Resting on the ground: starts asleep and stays put.
  SceneObject* resting = Box({-5, 0.5f, 0}, {1, 1, 1}, true);
  Steps(1);
  EXPECT_TRUE(resting->GetComponent<RigidBody>()->IsSleeping());
  Steps(50);
  EXPECT_LT(lone->transform().position().y, 1.0f);
  EXPECT_LT(a->transform().position().y, 1.0f);
  EXPECT_LT(b->transform().position().y, 2.0f);
  EXPECT_NEAR(resting->transform().position().y, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace physics_test
