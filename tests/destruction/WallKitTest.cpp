/*
 * Checks how wall bricks freeze after resting, how a disabled collider is switched on, and how a
 * brick gets its mesh. The freezing tests put a brick to sleep in mid-air, then tick the runtime
 * with a fixed step equal to the frame step and watch for the body to turn kinematic. Rest time
 * builds up in DWGPhysicsCheck while the body sleeps, and both waking and freezing bring it back
 * to zero. The remaining tests work on bare objects.
 */
#include <gtest/gtest.h>

#include "destruction/DWGCreateBrick.h"
#include "destruction/DWGPhysicsCheck.h"
#include "engine/render/MeshRenderer.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using destruction::DWGColliderEnabler;
using destruction::DWGPhysicsCheck;

class WallKitTest : public GameFixture {
 protected:
  // A brick that the world holds asleep (no gravity, nothing touching it).
  RigidBody* SleepingBrick(DWGPhysicsCheck** check) {
    SceneObject* o = Box({0, 5, 0}, {1, 0.5f, 0.5f}, true, false, "Brick");
    auto* b = o->GetComponent<RigidBody>();
    // Gravity must be off before the body sleeps, as nothing holds the brick up at y = 5.
    b->SetUseGravity(false);
    *check = o->AddComponent<DWGPhysicsCheck>();
    b->Sleep();
    return b;
  }
  // Steps that pass before the brick is frozen, at `step` seconds a step.
  int StepsToFreeze(float step, RigidBody* b) {
    rt.time().SetFixedDeltaTime(step);
    for (int n = 1; n <= 1000; ++n) {
      rt.Tick(step);
      if (b->isKinematic) return n;
    }
    // No freeze within 1000 steps gives -1, which matches no expected count.
    return -1;
  }
};

TEST_F(WallKitTest, FreezesOnlyAfterMoreThanTwoSecondsOfRest) {
  struct Case {
    float step;
    int steps;  // 2 s of rest is not enough: the step that goes past 2 s freezes
  };
  // The steps are powers of two, so their sums are exact in a float. At 0.25 s, eight steps make
  // exactly 2.0 s and do not freeze; the ninth reaches 2.25 s and does.
  for (const Case& c : {Case{0.25f, 9}, Case{0.125f, 17}, Case{0.0625f, 33}}) {
    SCOPED_TRACE(c.step);
    DWGPhysicsCheck* check = nullptr;
    RigidBody* b = SleepingBrick(&check);
    EXPECT_EQ(StepsToFreeze(c.step, b), c.steps);
    EXPECT_TRUE(check->frozenThisRest());
    EXPECT_EQ(check->restSeconds(), 0.0f);
    // The next case puts its brick in the same place, so this one is destroyed and a tick is run
    // first.
    rt.Destroy(&b->object());
    rt.Tick(c.step);
  }
}

TEST_F(WallKitTest, WakingRestartsTheCount) {
  DWGPhysicsCheck* check = nullptr;
  RigidBody* b = SleepingBrick(&check);
  rt.time().SetFixedDeltaTime(0.25f);
  for (int i = 0; i < 6; ++i) rt.Tick(0.25f);
  EXPECT_EQ(check->restSeconds(), 1.5f);
  b->WakeUp();
  rt.Tick(0.25f);
  EXPECT_EQ(check->restSeconds(), 0.0f);
  b->Sleep();
  // Nine steps again means a full new count; had the 1.5 s been kept, three would do.
  EXPECT_EQ(StepsToFreeze(0.25f, b), 9);
}

TEST_F(WallKitTest, AFrozenBrickStaysFrozenUntilReleased) {
  DWGPhysicsCheck* check = nullptr;
  RigidBody* b = SleepingBrick(&check);
  ASSERT_GT(StepsToFreeze(0.25f, b), 0);
  b->WakeUp();
  for (int i = 0; i < 20; ++i) rt.Tick(0.25f);
  EXPECT_TRUE(b->isKinematic);  // only a release (the ball's burst) frees it
}

TEST_F(WallKitTest, ColliderEnablerSwitchesTheColliderOnAndGoes) {
  SceneObject* withCollider = rt.CreateObject("Brick");
  auto* c = withCollider->AddComponent<BoxCollider>();
  c->SetEnabled(false);
  withCollider->AddComponent<DWGColliderEnabler>();
  // Checked before a frame runs: adding the component is enough to enable the collider.
  EXPECT_TRUE(c->enabled());
  SceneObject* bare = rt.CreateObject("Bare");
  bare->AddComponent<DWGColliderEnabler>();
  Frames(1);
  EXPECT_EQ(withCollider->GetComponent<DWGColliderEnabler>(), nullptr);
  // With no collider to switch on, the component stays on its object.
  EXPECT_NE(bare->GetComponent<DWGColliderEnabler>(), nullptr);
}

TEST_F(WallKitTest, CreateBrickGivesTheObjectItsBoxMesh) {
  SceneObject* o = rt.CreateObject("Brick");
  DWG::DWGCreateBrick::CreateBrick(o, 2, 1, 4);
  ASSERT_NE(o->GetComponent<engine::render::MeshRenderer>(), nullptr);
  auto* f = o->GetComponent<engine::render::MeshFilter>();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->mesh, nullptr);
  DWG::BrickMeshData d = DWG::BrickMesh(2, 1, 4);
  EXPECT_EQ(f->mesh->vertices(), d.vertices);
  EXPECT_EQ(f->mesh->normals(), d.normals);
  EXPECT_EQ(f->mesh->uv(), d.uv);
  EXPECT_EQ(f->mesh->triangles(), d.triangles);
  // The mesh is centred on the origin, so each bound is half the size given: 2, 1, 4 gives 1, 0.5,
  // 2 on either side.
  EXPECT_EQ(f->mesh->bounds().Min(), (Vector3{-1, -0.5f, -2}));
  EXPECT_EQ(f->mesh->bounds().Max(), (Vector3{1, 0.5f, 2}));
  DWG::DWGCreateBrick::CreateBrick(nullptr, 1, 1, 1);  // nothing to give it to: nothing happens
}

}  // namespace
}  // namespace game_test
