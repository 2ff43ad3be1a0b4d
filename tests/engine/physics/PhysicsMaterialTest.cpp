// Physics materials: the file format, the combine rules, and what they do to real contacts.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsMaterial.h"
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

TEST(PhysicsMaterialFile, ReadsValuesAndRefusesBadOnesByKey) {
  std::string error;
  auto m = PhysicsMaterial::Parse(
      R"({"dynamicFriction": 0.2, "staticFriction": 0.3, "bounciness": 0.9, "frictionCombine": "Minimum", "bounceCombine": "Maximum"})",
      error);
  ASSERT_TRUE(m) << error;
  EXPECT_FLOAT_EQ(m->dynamicFriction, 0.2f);
  EXPECT_FLOAT_EQ(m->bounciness, 0.9f);
  EXPECT_EQ(m->frictionCombine, CombineMode::Minimum);
  EXPECT_EQ(m->bounceCombine, CombineMode::Maximum);

  struct Bad {
    const char* text;
    const char* reason;
  };
  // Each reason is a fragment of the message and names the offending key where there is one. 1e400
  // is too large for a double, so it is expected to fail as JSON before the range check that
  // catches 1.5.
  for (Bad b : {Bad{R"({"bounciness": 1.5})", "\"bounciness\" must be a number from"},
                Bad{R"({"dynamicFriction": -1})", "\"dynamicFriction\" must be a number from"},
                Bad{R"({"bounciness": 1e400})", "not valid JSON"},
                Bad{R"({"frictionCombine": "Sum"})", "\"frictionCombine\" must be one of"},
                Bad{R"({"friction": 1})", "unknown key \"friction\""}, Bad{"[1]", "not a JSON object"}}) {
    // Cleared each time, so a message left by the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(PhysicsMaterial::Parse(b.text, error)) << b.text;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.text << ": " << error;
  }
}

TEST(PhysicsMaterialFile, CombineRulesAndTheStrongerRuleWins) {
  struct Case {
    CombineMode a, b;
    float expected;
  };
  // When the two modes differ, the stronger one is applied to both values. With 0.2 and 0.8,
  // Average gives 0.5, Minimum over Average gives 0.2, Multiply over Average gives 0.16, and
  // Maximum over Minimum gives 0.8.
  for (Case c : {Case{CombineMode::Average, CombineMode::Average, 0.5f}, Case{CombineMode::Minimum, CombineMode::Average, 0.2f},
                 Case{CombineMode::Average, CombineMode::Multiply, 0.16f}, Case{CombineMode::Maximum, CombineMode::Minimum, 0.8f}})
    EXPECT_FLOAT_EQ(Combine(0.2f, c.a, 0.8f, c.b), c.expected) << int(c.a) << " " << int(c.b);
}

class PhysicsMaterialTest : public PhysicsFixture {
 protected:
  // A collider joins the world with its material when its object becomes active.
  SceneObject* WithMaterial(SceneObject* o, std::shared_ptr<PhysicsMaterial> m) {
    // Switching the object off and on again makes colliders that are already in the world join it
    // anew, this time with the material.
    o->SetActive(false);
    for (Collider* c : o->GetComponents<Collider>()) c->material = m;
    o->SetActive(true);
    return o;
  }
  std::shared_ptr<PhysicsMaterial> Load(const std::string& path) {
    engine::ReadContext ctx = engine::ReadContext::Detached(rt);
    return rt.assets().Load<PhysicsMaterial>(path, ctx);
  }
};

TEST_F(PhysicsMaterialTest, BouncyBallBouncesAndPlainBallStops) {
  Ground();
  SceneObject* plain = Ball({-3, 2, 0}, 0.5f, "Plain");
  SceneObject* bouncy = WithMaterial(Ball({3, 2, 0}, 0.5f, "Bouncy"), Load("physicmaterials/Rubber.json"));
  float plainUp = 0, bouncyUp = 0;
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    // The highest upward speed is kept because the ball may be falling again by the last step.
    // Starting from 0 leaves the negative speeds of the fall out.
    plainUp = std::max(plainUp, plain->GetComponent<RigidBody>()->velocity().y);
    bouncyUp = std::max(bouncyUp, bouncy->GetComponent<RigidBody>()->velocity().y);
  }
  EXPECT_LT(plainUp, 0.5f);
  // Dropped from 1.5 units it lands at about 5.4 units per second and keeps most of it.
  EXPECT_GT(bouncyUp, 3.0f);
}

TEST_F(PhysicsMaterialTest, IceSlidesFartherThanRubberAndOnlyOnTheIcePatch) {
  Ground();
  // The patch covers x from -2 to 2 and z from 0 to 20, with its top at y = 0.1. A unit box
  // centred at y = 0.6 therefore starts resting on it, while the boxes at x = 6 and x = -6 slide
  // on the bare ground.
  SceneObject* icePatch = WithMaterial(Box({0, 0.05f, 10}, {4, 0.1f, 20}, false, 1.0f, "Ice patch"),
                                       Load("physicmaterials/Ice.json"));
  (void)icePatch;
  auto slide = [&](float x, std::shared_ptr<PhysicsMaterial> m, const char* name) {
    SceneObject* b = Box({x, 0.6f, 1}, {1, 1, 1}, true, 1.0f, name);
    if (m) WithMaterial(b, m);
    b->GetComponent<RigidBody>()->SetVelocity({0, 0, 5});
    return b;
  };
  SceneObject* onIce = slide(0, nullptr, "Plain on ice");  // the ice's Minimum beats the plain Average
  SceneObject* rubber = slide(6, Load("physicmaterials/Rubber.json"), "Rubber on ground");
  SceneObject* plain = slide(-6, nullptr, "Plain on ground");
  Steps(100);
  const float ice = onIce->transform().position().z, grip = rubber->transform().position().z,
              ordinary = plain->transform().position().z;
  EXPECT_GT(ice, 5.0f);  // nearly no friction: it slides on
  EXPECT_LT(grip, ordinary);
  EXPECT_LT(ordinary, ice);
  EXPECT_EQ(Load("physicmaterials/Ice.json")->name, "Ice");

  // Rubber's Maximum beats the ice's Minimum: rubber grips even there.
  SceneObject* rubberOnIce = slide(0, Load("physicmaterials/Rubber.json"), "Rubber on ice");
  // Both the transform and the body are moved, so the two agree on the new place before the next
  // step.
  rubberOnIce->transform().SetPosition({0, 0.6f, 12});
  rubberOnIce->GetComponent<RigidBody>()->SetPosition({0, 0.6f, 12});
  Steps(100);
  // Distances are compared, not positions: this box started at z = 12 and the plain one at z = 1,
  // hence the subtractions of 12 and 1.
  EXPECT_LT(rubberOnIce->transform().position().z - 12.0f, ordinary - 1.0f);
}

}  // namespace
}  // namespace physics_test
