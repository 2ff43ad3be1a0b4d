// Bullet-hole decals: laid on the surface facing out, carried by it, and the oldest taken when
// the pool is full.
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/BulletHolePool.h"

namespace rendertest {
namespace {

using common::Vector3;
using engine::render::BulletHolePool;

// Gives each test a pool of three holes on a runtime whose renderer draws nothing. Render types
// are registered and the renderer installed before the pool is added, and the small capacity lets
// a fourth hole show the reuse.
class BulletHolePoolTest : public ::testing::Test {
 protected:
  BulletHolePoolTest() : rt(Options()) {
    engine::render::RegisterRenderTypes(rt.types());
    engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
    pool = rt.CreateObject("Holes")->AddComponent<BulletHolePool>();
    pool->capacity = 3;
    pool->material = std::make_shared<engine::render::Material>();
  }
  engine::Runtime rt;
  BulletHolePool* pool = nullptr;
};

TEST_F(BulletHolePoolTest, HoleFacesOutOfTheSurfaceAndTheFullPoolTakesItsOldest) {
  std::vector<engine::SceneObject*> placed;
  for (Vector3 n : {Vector3{0, 0, -1}, Vector3{0, 1, 0}, Vector3{1, 0, 0}}) {
    engine::SceneObject* d = pool->Place({1, 2, 3}, n, nullptr);
    // Checked for null at once, because the following lines use the object.
    ASSERT_NE(d, nullptr);
    // The quad's face (its -z) looks along the normal, a hair off the surface.
    EXPECT_NEAR((d->transform().forward() + n).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((d->transform().position() - (Vector3{1, 2, 3} + n * pool->offset)).Magnitude(), 0.0f, 1e-5f);
    EXPECT_EQ(d->GetComponent<engine::render::MeshRenderer>()->sharedMaterial(), pool->material);
    placed.push_back(d);
  }
  // The fourth and fifth holes come back as the first and second objects: a full pool moves its
  // oldest hole instead of creating one, so the count stays at 3.
  EXPECT_EQ(pool->Place({0, 0, 0}, {0, 1, 0}, nullptr), placed[0]);
  EXPECT_EQ(pool->Place({0, 0, 0}, {0, 1, 0}, nullptr), placed[1]);
  EXPECT_EQ(pool->liveCount(), 3);
  // A zero normal gives no direction to face, so nothing is placed and one warning is logged.
  EXPECT_EQ(pool->Place({0, 0, 0}, {0, 0, 0}, nullptr), nullptr);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1);
}

TEST_F(BulletHolePoolTest, HoleMovesWithItsSurfaceAndGoesWithIt) {
  engine::SceneObject* crate = rt.CreateObject("Crate");
  engine::SceneObject* d = pool->Place({0, 0.5f, 0}, {0, 1, 0}, crate);
  // The crate starts at the origin, so moving it by 5 along x must carry the hole from x = 0 to x
  // = 5.
  crate->transform().SetPosition({5, 0, 0});
  EXPECT_NEAR(d->transform().position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(d->transform().lossyScale().x, pool->size, 1e-5f);
  rt.Destroy(crate);
  // The count is read after a tick, once the crate's destruction has taken the hole with it. The
  // pool must then still be able to place a new hole.
  rt.Tick(0.02f);
  EXPECT_EQ(pool->liveCount(), 0);
  EXPECT_NE(pool->Place({0, 0, 0}, {0, 1, 0}, nullptr), nullptr);
  EXPECT_EQ(pool->liveCount(), 1);
}

}  // namespace
}  // namespace rendertest
