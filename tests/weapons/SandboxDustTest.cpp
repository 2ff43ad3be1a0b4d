// Dust on the shipped Sandbox: balls thrown the way the throwers throw them, at the bricks of the
// first wall once it has frozen. Drawing stays off; the dust is counted as objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "app/GameHostFixture.h"
#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/ImpactEffect.h"
#include "weapons/ThrowObject.h"

namespace game_test {
namespace {

using common::Vector3;
using engine::SceneObject;

constexpr float kFrame = 1.0f / 60.0f;

class SandboxDustTest : public game_host_test::GameHostTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
    if (SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
    // Software drawing costs tens of milliseconds a frame and shows nothing these checks read.
    for (auto* c : rt.FindObjectsOfType<engine::render::Camera>()) c->SetEnabled(false);
    for (auto* l : rt.FindObjectsOfType<engine::render::Light>()) l->SetEnabled(false);
    camera = rt.Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    wall = Named("First wall ");
    ASSERT_GT(wall.size(), 40u);
    Frames(210);  // the bricks freeze about three seconds in
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kFrame);
  }
  std::vector<SceneObject*> Named(const std::string& prefix) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
  }
  std::vector<SceneObject*> Dust() const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Named("Dust"))
      if (o->name() == "Dust") out.push_back(o);
    return out;
  }
  // A thrower standing where the view stands, looking the way it looks, moved sideways by `dx`.
  SceneObject* Thrower(float dx) {
    SceneObject* t = rt.CreateObject("Test thrower");
    t->transform().SetPosition(camera->transform().position() + Vector3{dx, 0, 0});
    t->transform().SetRotation(camera->transform().rotation());
    t->AddComponent<weapons::ThrowObject>();
    return t;
  }

  SceneObject* camera = nullptr;
  std::vector<SceneObject*> wall;
};

TEST_F(SandboxDustTest, AHardThrowRaisesDustWhereItStrikesTheWallAndASoftTouchDoesNot) {
  ASSERT_TRUE(Dust().empty());
  std::map<SceneObject*, Vector3> built;
  for (SceneObject* b : wall) built[b] = b->transform().position();
  SceneObject* ball = weapons::ThrowBall(*Thrower(0)->GetComponent<weapons::ThrowObject>(), weapons::ThrowObject::kScale,
                                         weapons::ThrowObject::kForce);
  // The ball's burst goes with its first contact: the dust must come in that same frame.
  // The burst removes itself at the end of the frame of that contact: the handle then reads null.
  engine::Handle<weapons::DWGDestroyer> burst = ball->GetComponent<weapons::DWGDestroyer>();
  for (int i = 0; i < 120 && burst && !burst->spent(); ++i) Frames(1);
  ASSERT_TRUE(!burst || burst->spent()) << "the ball never reached the wall";
  ASSERT_EQ(Dust().size(), 1u) << "the ball's strike on the wall raised no dust";
  const Vector3 at = Dust().front()->transform().position();
  const Vector3 ballAt = ball->transform().position();
  float nearest = std::numeric_limits<float>::max();
  for (const auto& [b, p] : built) nearest = std::min(nearest, (p - at).Magnitude());
  EXPECT_LT(nearest, 1.0f) << "the dust rose away from the wall as built";
  EXPECT_LT((at - ballAt).Magnitude(), 0.5f * weapons::ThrowObject::kScale + 0.5f) << "the dust is not where the ball struck";
  Frames(200);  // the cloud settles and removes itself, and the ball is gone
  EXPECT_TRUE(Dust().empty());

  // The same ball pushed gently against a brick of the wall from a hand's breadth away, at the
  // end of the wall that the first ball left standing.
  SceneObject* brick = *std::max_element(wall.begin(), wall.end(), [&](SceneObject* a, SceneObject* b) {
    return (a->transform().position() - at).Magnitude() < (b->transform().position() - at).Magnitude();
  });
  const Vector3 face = brick->transform().position() - camera->transform().forward() * 0.85f;
  SceneObject* soft = Thrower(0);
  soft->transform().SetPosition(face - camera->transform().forward());
  weapons::ThrowBall(*soft->GetComponent<weapons::ThrowObject>(), weapons::ThrowObject::kScale, 50.0f);  // 1 unit/s
  int touched = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    EXPECT_TRUE(Dust().empty()) << "a soft touch raised dust";
    touched += brick->GetComponent<engine::physics::RigidBody>()->isKinematic ? 0 : 1;
  }
  EXPECT_GT(touched, 0) << "the soft ball never reached the brick";
}

TEST_F(SandboxDustTest, AStormOfThrowsKeepsTheDustWithinItsBudget) {
  // Forty balls across the wall, two a frame: far more hard strikes than the budget allows.
  int most = 0;
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < 2; ++k) {
      SceneObject* t = Thrower(-4.0f + 0.4f * static_cast<float>(i % 10) + 0.2f * static_cast<float>(k));
      weapons::ThrowBall(*t->GetComponent<weapons::ThrowObject>(), weapons::ThrowObject::kScale,
                         weapons::ThrowObject::kForce);
    }
    Frames(1);
    most = std::max(most, static_cast<int>(Dust().size()));
  }
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    most = std::max(most, static_cast<int>(Dust().size()));
  }
  const int budget = weapons::ImpactEffectBudget::Of(rt).maxLive;
  EXPECT_EQ(most, budget) << "the storm did not fill the budget, or went past it";
  // The balls are gone three seconds after their throws; their last clouds settle after them.
  Frames(300);
  EXPECT_TRUE(Dust().empty()) << "recycled dust never went";
}

// The pillar's pieces dropped hard onto the open ground, far from everything else: only the
// heavy ones raise dust where they land.
TEST_F(SandboxDustTest, HeavyPiecesLandingHardRaiseDustAndLightOnesDoNot) {
  std::vector<SceneObject*> pieces = Named("Pillar piece ");
  ASSERT_GT(pieces.size(), 4u);
  auto massOf = [](SceneObject* p) { return p->GetComponent<engine::physics::RigidBody>()->mass; };
  std::sort(pieces.begin(), pieces.end(), [&](SceneObject* a, SceneObject* b) { return massOf(a) < massOf(b); });
  struct Case {
    const char* what;
    SceneObject* piece;
    std::size_t dust;
  };
  const Case cases[] = {{"the lightest piece", pieces.front(), 0}, {"the heaviest piece", pieces.back(), 1}};
  float x = 30.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 20.0f;
    auto* body = c.piece->GetComponent<engine::physics::RigidBody>();
    c.piece->transform().SetPosition({x, 3.0f, 0.0f});
    body->SetKinematic(false);
    body->SetVelocity({0, -10.0f, 0});
    std::size_t most = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      most = std::max(most, Dust().size());
    }
    EXPECT_EQ(most, c.dust);
    if (c.dust) {
      EXPECT_LT(std::fabs(Dust().front()->transform().position().x - x), 1.0f) << "the dust is not where it landed";
    }
  }
}

}  // namespace
}  // namespace game_test
