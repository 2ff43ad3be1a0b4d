// The Sandbox as the game ships it: its bricks must be heard when a thrown ball strikes them,
// from where the player stands. Runs the whole game host (offscreen drawing, the null sound
// back-end), so it is a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/GameHostFixture.h"
#include "app/GameTypes.h"
#include "destruction/DWGPhysicsCheck.h"
#include "destruction/DistanceEqualizer.h"
#include "destruction/SoundCollision.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "weapons/ThrowObject.h"

namespace destruction {
namespace {

struct SandboxScene : game_host_test::GameHostTest {
  // Wall bricks, whole and half: what the wall kit freezes.
  std::vector<engine::SceneObject*> Bricks() {
    std::vector<engine::SceneObject*> out;
    for (DWGPhysicsCheck* c : rt.FindObjectsOfType<DWGPhysicsCheck>()) out.push_back(&c->object());
    return out;
  }
  int SoundingBricks() {
    int n = 0;
    for (engine::SceneObject* b : Bricks())
      if (auto* s = b->GetComponent<engine::audio::AudioSource>()) n += s->isPlaying() ? 1 : 0;
    return n;
  }
  void Step() { rt.Tick(rt.time().fixedDeltaTime()); }

};

TEST_F(SandboxScene, EveryBrickCarriesItsImpactSoundAndTheCameraHears) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  Step();
  engine::SceneObject* camera = rt.Find("Main Camera");
  ASSERT_TRUE(camera);
  auto* listener = engine::audio::AudioListener::Find(rt);
  ASSERT_TRUE(listener);
  EXPECT_EQ(&listener->object(), camera);

  const auto bricks = Bricks();
  ASSERT_GE(bricks.size(), 100u);  // two walls
  for (engine::SceneObject* b : bricks) {
    SCOPED_TRACE(b->name());
    auto* sc = b->GetComponent<SoundCollision>();
    ASSERT_TRUE(sc);
    ASSERT_TRUE(sc->impact);
    EXPECT_FALSE(sc->impact->empty());
    auto* source = b->GetComponent<engine::audio::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->spatial());
    ASSERT_TRUE(b->GetComponent<engine::audio::AudioLowPassFilter>());
    auto* eq = b->GetComponent<DistanceEqualizer>();
    ASSERT_TRUE(eq);
    EXPECT_FALSE(eq->Debugging);
    // Measured from the camera in the first step.
    EXPECT_NEAR(eq->lastDistance(), common::Vector3::Distance(b->transform().position(), camera->transform().position()),
                0.05f);
  }
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  for (const auto& e : rt.log().Entries()) {
    EXPECT_EQ(e.text.find("AudioSource on"), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find("DistanceEqualizer on"), std::string::npos) << e.text;
  }
}

TEST_F(SandboxScene, SomethingBetweenTheWallAndTheCameraMufflesTheBricksBehindIt) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  Step();
  engine::SceneObject* camera = rt.Find("Main Camera");
  // A screen across the whole view, halfway between the camera and the walls.
  engine::SceneObject* screen = rt.CreateObject("Screen");
  const common::Vector3 eye = camera->transform().position();
  screen->transform().SetPosition({eye.x, eye.y, eye.z + 6.0f});
  auto* box = screen->AddComponent<engine::physics::BoxCollider>();
  box->size = {200, 200, 0.2f};
  box->ApplyChanges();
  Step();
  // A hard strike on every brick: a silent brick's muffling is counted as its sound starts.
  engine::physics::Collision strike;
  strike.relativeVelocity = {0, 0, 25};
  strike.relativeSpeed = 25;
  for (engine::SceneObject* b : Bricks()) {
    SCOPED_TRACE(b->name());
    b->GetComponent<SoundCollision>()->OnContactBegin(strike);
    EXPECT_TRUE(b->GetComponent<engine::audio::AudioSource>()->isPlaying());
    auto* eq = b->GetComponent<DistanceEqualizer>();
    ASSERT_GE(eq->walls().size(), 1u);
    EXPECT_LE(b->GetComponent<engine::audio::AudioSource>()->volume(), 0.95f);
    EXPECT_LT(b->GetComponent<engine::audio::AudioLowPassFilter>()->cutoffFrequency, eq->distanceTerm());
  }
}

TEST_F(SandboxScene, ABallThrownFromTheCameraIsHeardStrikingTheWall) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  // Bricks settling against each other and the ground are soft contacts: nothing sounds.
  for (int i = 0; i < 25; ++i) {
    Step();
    ASSERT_EQ(SoundingBricks(), 0) << "step " << i;
  }
  auto* thrower = rt.Find("Main Camera")->GetComponent<weapons::ThrowObject>();
  ASSERT_TRUE(thrower);
  // What a tap on the view does (the tap itself is the input tests' business).
  weapons::ThrowBall(*thrower, weapons::ThrowObject::kScale, weapons::ThrowObject::kForce);
  int heard = 0;
  for (int i = 0; i < 100 && heard == 0; ++i) {
    Step();
    heard = SoundingBricks();
  }
  EXPECT_GT(heard, 0) << "no brick sounded when the ball struck the wall";
}

}  // namespace
}  // namespace destruction
