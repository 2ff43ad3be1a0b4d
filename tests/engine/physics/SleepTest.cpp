// Sleeping bodies are left alone between steps: what wakes them (a blast, a blow, code moving
// them or what they hang from) must still reach the simulation and come back to the scene.
#include <functional>

#include "PhysicsFixture.h"
#include "WallScene.h"

namespace physics_test {
namespace {

class SleepTest : public PhysicsFixture {
 protected:
  // A small wall laid at rest: asleep from its first step. Its bricks touch, so Bullet wakes
  // them all together.
  std::vector<SceneObject*> SleepingWall() {
    WallLayout layout;
    layout.rows = 4;
    layout.columns = 8;
    std::vector<SceneObject*> bricks = BuildWall(rt, layout);
    Steps(2);
    for (SceneObject* b : bricks) EXPECT_TRUE(b->GetComponent<RigidBody>()->IsSleeping()) << "laid at rest";
    return bricks;
  }
  // The scene's pose and the simulation's agree.
  static void ExpectInStep(SceneObject* o) {
    auto* rb = o->GetComponent<RigidBody>();
    EXPECT_LT(Vector3::Distance(o->transform().position(), rb->position()), 1e-5f) << o->name();
  }
};

TEST_F(SleepTest, BricksWokenByABlastAreWrittenBackAndTheRestAreLeftAlone) {
  std::vector<SceneObject*> bricks = SleepingWall();
  std::vector<Vector3> laid;
  for (SceneObject* b : bricks) laid.push_back(b->transform().position());
  const Vector3 centre{-2.5f, 0.5f, -0.6f};
  int pushed = 0;
  for (SceneObject* b : bricks) {
    auto* rb = b->GetComponent<RigidBody>();
    if (Vector3::Distance(rb->position(), centre) > 1.5f) continue;
    rb->AddExplosionForce(400.0f, centre, 1.5f);
    ++pushed;
  }
  ASSERT_GE(pushed, 3);
  Steps(5);
  int moved = 0;
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    ExpectInStep(bricks[i]);
    moved += Vector3::Distance(bricks[i]->transform().position(), laid[i]) > 0.05f ? 1 : 0;
  }
  EXPECT_GE(moved, 3) << "what the blast pushed moves in the scene, not only in Bullet";
  Steps(400);  // everything comes to rest again
  for (SceneObject* b : bricks) ExpectInStep(b);
}

TEST_F(SleepTest, ABallStrikingASleepingBrickReportsItsOwnSpeed) {
  std::vector<SceneObject*> bricks = SleepingWall();
  SceneObject* target = bricks[2];
  auto* ears = target->AddComponent<Recorder>();
  const Vector3 at = target->transform().position();
  SceneObject* ball = Ball(at + Vector3{0, 0, -1.5f}, 0.25f);
  auto* rb = ball->GetComponent<RigidBody>();
  rb->useGravity = false;
  rb->SetVelocity({0, 0, 8});
  Steps(20);
  const Collision* blow = nullptr;
  for (const Collision& c : ears->contacts)
    if (c.body == rb) blow = &c;
  ASSERT_NE(blow, nullptr);
  // The brick was asleep and still when struck: the relative speed is the ball's.
  EXPECT_NEAR(blow->relativeSpeed, 8.0f, 0.05f);
  EXPECT_FALSE(target->GetComponent<RigidBody>()->IsSleeping());
}

struct Touch {
  const char* what;
  // Acts on the sleeping body `o` (its parent is `holder`); returns where it should now be.
  std::function<Vector3(SceneObject* o, SceneObject* holder)> act;
};

TEST_F(SleepTest, CodeMovingOrChangingASleepingBodyReachesTheSimulationAtTheNextStep) {
  const Touch touches[] = {
      {"its own transform",
       [](SceneObject* o, SceneObject*) {
         o->transform().SetPosition(o->transform().position() + Vector3{0, 0, 3});
         return o->transform().position();
       }},
      {"the object it hangs from",
       [](SceneObject* o, SceneObject* holder) {
         holder->transform().SetPosition(holder->transform().position() + Vector3{0, 0, 3});
         return o->transform().position();
       }},
      {"a field written directly, then woken",
       [](SceneObject* o, SceneObject*) {
         auto* rb = o->GetComponent<RigidBody>();
         rb->isKinematic = true;
         rb->WakeUp();
         return o->transform().position();
       }},
  };
  for (const Touch& t : touches) {
    SCOPED_TRACE(t.what);
    SceneObject* ground = Ground();
    SceneObject* holder = rt.CreateObject("Holder");
    SceneObject* box = Box({0, 0.5f, 0}, {1, 1, 1}, true);
    box->transform().SetParent(&holder->transform());
    // A trigger carried by the body, on a child of its own.
    SceneObject* sensor = rt.CreateObject("Sensor");
    sensor->transform().SetParent(&box->transform());
    sensor->transform().SetLocalPosition({0, 0, 0});
    auto* zone = sensor->AddComponent<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {0.5f, 0.5f, 0.5f};
    zone->ApplyChanges();
    Steps(3);
    auto* rb = box->GetComponent<RigidBody>();
    ASSERT_TRUE(rb->IsSleeping());
    const Vector3 want = t.act(box, holder);
    Steps(1);
    EXPECT_LT(Vector3::Distance(rb->position(), want), 1e-4f) << "the body is where code put it";
    EXPECT_LT(Vector3::Distance(zone->bounds().center, want), 1e-4f) << "its trigger went with it";
    if (rb->isKinematic) {
      ground->transform().SetPosition({0, -5, 0});
      Steps(60);
      EXPECT_LT(Vector3::Distance(rb->position(), want), 1e-4f) << "held by code, it does not fall";
    } else {
      ExpectInStep(box);
    }
    rt.Destroy(holder);
    rt.Destroy(ground);
    Steps(1);
  }
}

TEST_F(SleepTest, AChildColliderMovedUnderASleepingBodyReshapesIt) {
  Ground();
  SceneObject* body = Box({0, 0.5f, 0}, {1, 1, 1}, true);
  SceneObject* arm = rt.CreateObject("Arm");
  arm->transform().SetParent(&body->transform());
  arm->transform().SetLocalPosition({1, 0, 0});
  arm->AddComponent<BoxCollider>()->ApplyChanges();
  Steps(3);
  ASSERT_TRUE(body->GetComponent<RigidBody>()->IsSleeping());
  arm->transform().SetLocalPosition({0, 1, 0});
  Steps(1);
  EXPECT_NEAR(arm->GetComponent<BoxCollider>()->bounds().center.y, 1.5f, 0.05f);
  EXPECT_NEAR(arm->GetComponent<BoxCollider>()->bounds().center.x, 0.0f, 0.05f);
  // Now standing on one cube, the pair is top-heavy but balanced: it stays put.
  Steps(100);
  EXPECT_NEAR(body->transform().position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace physics_test
