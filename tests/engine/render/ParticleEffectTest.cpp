// Particle effects: emission by burst and rate, ageing, gravity, size and colour over life,
// local space, removal when done, and one batch mesh per material.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEffect.h"

namespace rendertest {
namespace {

using common::Vector3;
using engine::render::ParticleBatch;
using engine::render::ParticleEffect;

class ParticleEffectTest : public ::testing::Test {
 protected:
  ParticleEffectTest() : rt(Options()) {
    engine::render::RegisterRenderTypes(rt.types());
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  }
  // An effect configured before it is enabled, as scene data would have it.
  ParticleEffect* Effect(std::function<void(ParticleEffect&)> setup, Vector3 at = {}) {
    engine::SceneObject* o = rt.CreateObject("Effect");
    o->SetActive(false);
    o->transform().SetPosition(at);
    auto* e = o->AddComponent<ParticleEffect>();
    e->seed = 7;
    setup(*e);
    o->SetActive(true);
    return e;
  }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) rt.Tick(dt);
  }
  engine::Runtime rt;
};

TEST_F(ParticleEffectTest, BurstAndRateEmitTheirCountsAndParticlesDieAtTheirLifetime) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.burst = 10;
    p.rate = 20;
    p.duration = 1.0f;
    p.lifetime = 0.45f;
    p.removeWhenDone = false;
  });
  EXPECT_EQ(e->aliveCount(), 10);
  Frames(4);  // 0.4 s: the burst still lives, 8 more
  EXPECT_EQ(e->aliveCount(), 18);
  Frames(1);  // the burst dies at 0.45 s
  EXPECT_EQ(e->aliveCount(), 10);  // the ones born in the last 0.45 s
  Frames(10);
  EXPECT_EQ(e->aliveCount(), 0);
  EXPECT_TRUE(e->finished());

  // A cap on the living.
  ParticleEffect* capped = Effect([](ParticleEffect& p) {
    p.burst = 500;
    p.maxParticles = 100;
  });
  EXPECT_EQ(capped->aliveCount(), 100);
}

TEST_F(ParticleEffectTest, GravitySizeAndColourFollowTheAgeAndLocalSpaceFollowsTheObject) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.burst = 1;
    p.rate = 0;
    p.speed = 0;
    p.gravity = 1;
    p.lifetime = 2;
    p.startSize = 1;
    p.endSize = 3;
    p.startColour = {1, 0, 0, 1};
    p.endColour = {0, 0, 1, 0};
  }, {0, 10, 0});
  Frames(10);  // 1 s of fall
  const auto& p = e->particles().at(0);
  EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
  EXPECT_NEAR(e->SizeOf(p), 2.0f, 1e-4f);
  EXPECT_NEAR(e->ColourOf(p).b, 0.5f, 1e-4f);
  EXPECT_NEAR(e->ColourOf(p).a, 0.5f, 1e-4f);

  ParticleEffect* local = Effect([](ParticleEffect& q) {
    q.burst = 1;
    q.rate = 0;
    q.speed = 0;
    q.worldSpace = false;
    q.lifetime = 5;
  }, {1, 2, 3});
  local->transform().SetPosition({5, 2, 3});
  EXPECT_NEAR((local->WorldPosition(local->particles().at(0)) - Vector3{5, 2, 3}).Magnitude(), 0.0f, 1e-5f);
}

TEST_F(ParticleEffectTest, DoneEffectRemovesItsObjectAndTheBatchDrawsOneMeshPerMaterial) {
  auto fire = std::make_shared<engine::render::Material>();
  auto smoke = std::make_shared<engine::render::Material>();
  std::vector<ParticleEffect*> effects;
  for (int i = 0; i < 6; ++i)
    effects.push_back(Effect([&](ParticleEffect& p) {
      p.burst = 5;
      p.rate = 0;
      p.duration = 0;
      p.lifetime = i < 3 ? 0.25f : 10.0f;
      p.material = i % 2 ? fire : smoke;
    }));
  Frames(1);
  ParticleBatch& batch = ParticleBatch::Of(rt);
  EXPECT_EQ(batch.groupCount(), 2);
  EXPECT_EQ(batch.particleCount(), 30);
  int vertices = 0;
  for (auto* f : rt.FindObjectsOfType<engine::render::MeshFilter>()) vertices += f->mesh->vertexCount();
  EXPECT_EQ(vertices, 30 * 4);
  Frames(4);  // the short-lived three are done and gone
  EXPECT_EQ(rt.FindObjectsOfType<ParticleEffect>().size(), 3u);
  EXPECT_EQ(batch.particleCount(), 15);
}

// A pooled effect is moved and replayed: a new burst at the new place, the old particles live
// on where they were, and a replay just before it would have finished keeps it from going.
TEST_F(ParticleEffectTest, RestartBurstsAgainAtTheNewPlaceAndKeepsTheOldParticles) {
  ParticleEffect* e = Effect([](ParticleEffect& p) {
    p.burst = 4;
    p.rate = 0;
    p.duration = 0;
    p.speed = 0;
    p.lifetime = 0.35f;
  });
  Frames(3);  // 0.3 s: the first burst nearly done
  e->transform().SetPosition({10, 0, 0});
  e->Restart();
  ASSERT_EQ(e->aliveCount(), 8);
  EXPECT_NEAR(e->WorldPosition(e->particles().front()).x, 0.0f, 1e-5f);
  EXPECT_NEAR(e->WorldPosition(e->particles().back()).x, 10.0f, 1e-5f);
  Frames(1);  // the first burst dies, the effect stays for the second
  EXPECT_EQ(e->aliveCount(), 4);
  EXPECT_FALSE(e->finished());
  EXPECT_EQ(rt.FindObjectsOfType<ParticleEffect>().size(), 1u);
  Frames(3);
  EXPECT_TRUE(rt.FindObjectsOfType<ParticleEffect>().empty());
}

}  // namespace
}  // namespace rendertest
