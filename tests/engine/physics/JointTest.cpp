// Fixed joints: to the world and in chains, never breaking at infinite limits, breaking at small
// ones.
#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsFixture {
 protected:
  // A horizontal chain of boxes hanging from the world at its first link.
  std::vector<SceneObject*> Chain(int links, float breakForce, float breakTorque) {
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < links; ++i) boxes.push_back(Box({static_cast<float>(i) * 1.0f, 10, 0}, {1, 1, 1}, true));
    // The way a zone glues what it finds: each body to the next, the last to nothing.
    for (int i = 0; i + 1 < links; ++i) {
      auto* j = boxes[static_cast<std::size_t>(i)]->AddComponent<FixedJoint>();
      j->connectedBody = boxes[static_cast<std::size_t>(i) + 1]->GetComponent<RigidBody>();
      j->breakForce = breakForce;
      j->breakTorque = breakTorque;
    }
    auto* anchor = boxes.back()->AddComponent<FixedJoint>();  // to the world
    anchor->breakForce = breakForce;
    anchor->breakTorque = breakTorque;
    return boxes;
  }
};

TEST_F(JointTest, InfiniteLimitsHoldAChainForever) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<SceneObject*> boxes = Chain(4, inf, inf);
  Steps(300);
  for (SceneObject* b : boxes) {
    EXPECT_NEAR(b->transform().position().y, 10.0f, 0.15f) << b->name();
    ASSERT_NE(b->GetComponent<FixedJoint>(), nullptr);
    EXPECT_FALSE(b->GetComponent<FixedJoint>()->broken());
  }
}

TEST_F(JointTest, SmallLimitBreaksAndTheJointRemovesItself) {
  std::vector<SceneObject*> boxes = Chain(4, 5.0f, 5.0f);
  Steps(100);
  int joints = 0;
  for (SceneObject* b : boxes) joints += b->GetComponent<FixedJoint>() ? 1 : 0;
  EXPECT_LT(joints, 4);
  EXPECT_LT(boxes[0]->transform().position().y, 9.0f) << "the far end fell";
}

TEST_F(JointTest, JointWithoutConnectedBodyHoldsToTheWorld) {
  SceneObject* box = Box({0, 5, 0}, {1, 1, 1}, true);
  box->AddComponent<FixedJoint>();
  Steps(100);
  EXPECT_NEAR(box->transform().position().y, 5.0f, 0.05f);
  // Switched off, the body falls.
  box->GetComponent<FixedJoint>()->SetEnabled(false);
  Steps(20);
  EXPECT_LT(box->transform().position().y, 4.9f);
}

TEST_F(JointTest, JointConnectedBeforeItsBodyExistsWaitsForIt) {
  SceneObject* a = rt.CreateObject("A");
  a->transform().SetPosition({0, 5, 0});
  a->AddComponent<BoxCollider>();
  auto* joint = a->AddComponent<FixedJoint>();  // added before the body
  a->AddComponent<RigidBody>();
  (void)joint;
  Steps(50);
  EXPECT_NEAR(a->transform().position().y, 5.0f, 0.05f);
  // The connected body removed: the joint lets go with it, nothing dangles.
  SceneObject* b = Box({1, 5, 0}, {1, 1, 1}, true);
  a->GetComponent<FixedJoint>()->connectedBody = b->GetComponent<RigidBody>();
  Steps(5);
  rt.Destroy(b);
  Steps(20);
  EXPECT_EQ(rt.Find("Box"), nullptr);
}

TEST_F(JointTest, BreakLimitIsAForceWhateverTheFixedStep) {
  // A body of mass 2 hanging from the world pulls on its joint with 2 x 9.81 = 19.6: a limit of
  // 25 holds it and one of 15 gives way, at every step length slow motion uses.
  struct Case {
    float step;
    float breakForce;
    bool holds;
  };
  const Case cases[] = {{0.02f, 25, true}, {0.02f, 15, false}, {0.01f, 25, true},
                        {0.01f, 15, false}, {0.0025f, 25, true}, {0.0025f, 15, false}};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + ", limit " + std::to_string(c.breakForce));
    rt.time().SetFixedDeltaTime(c.step);
    SceneObject* box = Box({static_cast<float>(i++) * 5.0f, 20, 0}, {1, 1, 1}, true, 2.0f);
    auto* joint = box->AddComponent<FixedJoint>();
    joint->breakForce = c.breakForce;
    for (int k = 0; k < static_cast<int>(0.5f / c.step); ++k) rt.Tick(c.step);
    EXPECT_EQ(box->GetComponent<FixedJoint>() != nullptr, c.holds);
    if (c.holds) EXPECT_NEAR(box->transform().position().y, 20.0f, 0.02f);
    else EXPECT_LT(box->transform().position().y, 19.5f);
    rt.Destroy(box);
    rt.Tick(c.step);
  }
}

}  // namespace
}  // namespace physics_test
