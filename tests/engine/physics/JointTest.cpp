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

}  // namespace
}  // namespace physics_test
