// The character mover: speed on flat ground, sliding along a wall, falling off a ledge.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class MoverTest : public PhysicsFixture {
 protected:
  CharacterMover* Walker(Vector3 feet) {
    SceneObject* o = rt.CreateObject("Walker");
    o->transform().SetPosition(feet + Vector3{0, 1.0f + 0.02f, 0});
    return o->AddComponent<CharacterMover>();
  }
  // Frames of 1/50 s, moving at `velocity` each frame.
  void Walk(CharacterMover* m, Vector3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      rt.Tick(0.02f);
      m->Move(velocity);
    }
  }
};

TEST_F(MoverTest, WalksAtTheGivenSpeedOnFlatGround) {
  Ground();
  CharacterMover* m = Walker({0, 0, 0});
  Walk(m, {0, 0, 0}, 10);  // settle
  EXPECT_TRUE(m->isGrounded());
  float y = m->transform().position().y;
  Vector3 start = m->transform().position();
  Walk(m, {0, 0, 3}, 50);  // one second
  Vector3 end = m->transform().position();
  EXPECT_NEAR(end.z - start.z, 3.0f, 0.05f);
  EXPECT_NEAR(end.y, y, 0.03f) << "stays on the ground";
  EXPECT_TRUE(m->isGrounded());
  EXPECT_NEAR(m->velocity().z, 3.0f, 0.05f);
}

TEST_F(MoverTest, SlidesAlongAWall) {
  Ground();
  Box({0, 1, 3}, {20, 2, 1}, false, 1, "Wall");  // face at z = 2.5
  CharacterMover* m = Walker({0, 0, 0});
  Walk(m, {0, 0, 0}, 5);
  Walk(m, {2, 0, 2}, 100);  // diagonally into the wall for two seconds
  Vector3 p = m->transform().position();
  EXPECT_LT(p.z, 2.5f - 0.5f + 0.01f) << "never passes into the wall";
  EXPECT_GT(p.z, 1.9f) << "reached the wall";
  EXPECT_GT(p.x, 3.5f) << "kept going along it";
  EXPECT_TRUE(m->isGrounded());
}

TEST_F(MoverTest, FallsOffALedgeUnderGravity) {
  Box({0, -0.5f, 0}, {4, 1, 4}, false, 1, "Ledge");  // top at y = 0, edge at x = 2
  Box({0, -10.5f, 0}, {100, 1, 100}, false, 1, "Floor");  // top at y = -10
  CharacterMover* m = Walker({0, 0, 0});
  Walk(m, {0, 0, 0}, 5);
  ASSERT_TRUE(m->isGrounded());
  Walk(m, {4, 0, 0}, 40);  // 3.2 units: off the edge at x = 2 and beyond the capsule's radius
  EXPECT_FALSE(m->isGrounded());
  EXPECT_LT(m->transform().position().y, 0.9f);
  Walk(m, {0, 0, 0}, 150);
  EXPECT_TRUE(m->isGrounded());
  EXPECT_NEAR(m->transform().position().y, -10.0f + 1.0f, 0.05f) << "lands on the floor";
}

TEST_F(MoverTest, BlockedByABodyAndSeenByRays) {
  Ground();
  SceneObject* crate = Box({0, 0.5f, 3}, {1, 1, 1}, true);
  crate->GetComponent<RigidBody>()->SetKinematic(true);
  CharacterMover* m = Walker({0, 0, 0});
  Walk(m, {0, 0, 3}, 50);
  EXPECT_LT(m->transform().position().z, 2.0f + 0.01f);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast(m->transform().position() + Vector3{0, 0, -5}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, m);
}

}  // namespace
}  // namespace physics_test
