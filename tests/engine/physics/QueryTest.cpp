// Ray casts and sphere overlaps: masks, rays from inside, all hits in order, one result per
// collider.
#include <cmath>
#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, NearestHitCarriesPointNormalDistanceColliderBodyAndObject) {
  SceneObject* wall = Box({0, 0, 10}, {4, 4, 1}, false, 1, "Wall");
  // The crate is 1 deep and centred at z = 5, so the ray meets its near face at 4.5. The normal
  // there points back towards the ray's origin, which gives z = -1.
  SceneObject* crate = Box({0, 0, 5}, {1, 1, 1}, true, 1, "Crate");
  crate->GetComponent<RigidBody>()->SetKinematic(true);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object, crate);
  EXPECT_EQ(hit.body, crate->GetComponent<RigidBody>());
  EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  // Too short to reach.
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
  // Masked out: the crate on the ignore-ray-cast layer is skipped by default.
  crate->SetLayer(common::kIgnoreRaycastLayer);
  // With the crate skipped, the same ray goes on to the wall behind it.
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object, wall);
  EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsWorld::kUnlimited, common::LayerMask::Everything()));
  EXPECT_EQ(hit.object, crate);
  // Layers by name.
  int fragment = rt.layers().NameToLayer("Fragment");
  ASSERT_EQ(fragment, 8);
  wall->SetLayer(fragment);
  // A mask passed in replaces the default one, so the default is combined in by hand. It leaves
  // out the crate, the added term leaves out the wall, and nothing remains to be hit.
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, PhysicsWorld::kUnlimited, ~common::LayerMask::Of(fragment) &
                                                                                      common::LayerMask::DefaultQuery()));
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
  SceneObject* box = Box({0, 0, 0}, {2, 2, 2}, true, 1, "Inside");
  box->GetComponent<RigidBody>()->SetKinematic(true);
  SceneObject* ball = Ball({0, 0, -10}, 0.5f, "BallInside");
  ball->GetComponent<RigidBody>()->SetKinematic(true);
  SceneObject* hull = rt.CreateObject("Hull");
  hull->transform().SetPosition({0, 0, 20});
  auto* mesh = hull->AddComponent<MeshCollider>();
  mesh->points = {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}};
  mesh->ApplyChanges();
  SceneObject* behind = Box({0, 0, 5}, {2, 2, 1}, false, 1, "Behind");
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object, behind);
  // The ray starts at the ball's centre and ends at z = -0.5. The box's near face is at z = -1, so
  // it is reached after 9 of the 9.5 units.
  ASSERT_TRUE(world->Raycast({0, 0, -10}, {0, 0, 1}, hit, 9.5f));
  EXPECT_EQ(hit.object, box) << "from inside the ball, the box ahead is the first hit";
  // The hull is the farthest object along z, so a hit here could only be the hull itself.
  EXPECT_FALSE(world->Raycast({0, 0, 20}, {0, 0, 1}, hit)) << "nor does a convex hull report a ray from inside";
  EXPECT_EQ(world->RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 2u);  // behind, hull
}

TEST_F(QueryTest, RayFromInsideAnyShapeSkipsThatShapeOnly) {
  // Each shape around the origin of its ray, with a wall behind it: the wall is the first hit.
  enum Kind { kBox, kSphere, kCapsule, kHull, kCompoundChild };
  int i = 0;
  for (Kind kind : {kBox, kSphere, kCapsule, kHull, kCompoundChild}) {
    SCOPED_TRACE("shape " + std::to_string(kind));
    // Shapes stand 10 apart in x and the walls are 4 wide, so a ray along z meets only the objects
    // of its own round.
    Vector3 at{static_cast<float>(i++) * 10.0f, 20, 0};
    SceneObject* o = rt.CreateObject("Shape");
    o->transform().SetPosition(at);
    switch (kind) {
      case kBox: o->AddComponent<BoxCollider>()->size = {2, 2, 2}; break;
      case kSphere: o->AddComponent<SphereCollider>()->radius = 1; break;
      case kCapsule: o->AddComponent<CapsuleCollider>()->direction = 2; break;
      case kHull:
        o->AddComponent<MeshCollider>()->points = {{-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, {0, 0, 1.5f}};
        break;
      case kCompoundChild: {
        o->AddComponent<RigidBody>()->SetKinematic(true);
        // Two unit boxes under one body, centred 0 and 3 ahead of the ray's origin. The first
        // holds the origin and is skipped; the second has its near face at 3 - 0.5 = 2.5.
        for (float dz : {0.0f, 3.0f}) {
          SceneObject* part = rt.CreateObject("Part", o);
          part->transform().SetLocalPosition({0, 0, dz});
          part->AddComponent<BoxCollider>();
        }
        break;
      }
    }
    // The fields were written after the components were added, so they are applied here for every
    // shape at once, the compound's child objects included.
    for (Collider* c : o->GetComponentsInChildren<Collider>()) c->ApplyChanges();
    SceneObject* wall = Box(at + Vector3{0, 0, 5}, {4, 4, 0.5f}, false, 1, "Behind");
    world->SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(at, {0, 0, 1}, hit));
    if (kind == kCompoundChild) {
      EXPECT_EQ(hit.object, o) << "the body's other child, ahead of the ray, is hit";
      EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    } else {
      EXPECT_EQ(hit.object, wall);
    }
    // RaycastAll must leave out the same shape: the compound gives its second child and the wall,
    // the others give the wall alone.
    EXPECT_EQ(world->RaycastAll(at, {0, 0, 1}).size(), kind == kCompoundChild ? 2u : 1u);
  }
}

TEST_F(QueryTest, DisabledColliderIsOutOfQueriesAndCollisions) {
  Ground();
  SceneObject* shelf = Box({0, 2, 0}, {2, 0.2f, 2}, false, 1, "Shelf");
  auto* shelfBox = shelf->GetComponent<BoxCollider>();
  shelfBox->SetEnabled(false);
  // The ray ends at y = 5 - 3.5 = 1.5, below the shelf but above the ground at y = 0. A hit could
  // therefore only come from the shelf.
  EXPECT_FALSE(world->Raycast({0, 5, 0}, {0, -1, 0}, 3.5f));
  EXPECT_TRUE(world->SphereOverlap({0, 2, 0}, 0.5f).empty());
  shelfBox->SetEnabled(true);
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({0, 5, 0}, {0, -1, 0}, hit, 3.5f));
  EXPECT_EQ(hit.object, shelf);
  // A body whose collider is switched off falls through what it would have landed on.
  SceneObject* ball = Ball({0, 4, 0}, 0.25f);
  ball->GetComponent<SphereCollider>()->SetEnabled(false);
  Steps(50);
  // The shelf is on again with its top at y = 2.1, so a ball of radius 0.25 resting on it would
  // stay near 2.35. Anything below 1.5 has passed through.
  EXPECT_LT(ball->transform().position().y, 1.5f);
}

TEST_F(QueryTest, AllHitsAlongALineOfWallsNearestFirst) {
  std::vector<SceneObject*> walls;
  // Built from the farthest wall to the nearest, so creation order is the reverse of the order
  // expected from the query.
  for (int i = 5; i >= 1; --i) walls.push_back(Box({0, 0, static_cast<float>(i) * 3.0f}, {2, 2, 0.5f}, false));
  walls[2]->SetLayer(common::kIgnoreRaycastLayer);  // the one at z = 9
  std::vector<RaycastHit> hits = world->RaycastAll({0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 4u);
  // Each wall is 0.5 deep, so its near face lies 0.25 before its centre: 3 gives 2.75 and 15 gives
  // 14.75. The wall at z = 9 is missing because of its layer.
  const float expected[] = {2.75f, 5.75f, 11.75f, 14.75f};
  for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f);
  EXPECT_EQ(world->RaycastAll({0, 0, 0}, {0, 0, 1}, 7.0f).size(), 2u);
  EXPECT_EQ(world->RaycastAll({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, common::LayerMask::Everything()).size(), 5u);
  EXPECT_TRUE(world->RaycastAll({0, 0, 0}, {0, 0, -1}).empty());

  // Into a kept list: cleared first, then the same hits as a fresh list.
  std::vector<RaycastHit> kept(7);
  // The three lengths give four, two and no hits, so the kept list has to shrink from seven
  // entries to each new size.
  for (float length : {PhysicsWorld::kUnlimited, 7.0f, 1.0f}) {
    SCOPED_TRACE(length);
    world->RaycastAll(kept, {0, 0, 0}, {0, 0, 1}, length);
    const std::vector<RaycastHit> fresh = world->RaycastAll({0, 0, 0}, {0, 0, 1}, length);
    ASSERT_EQ(kept.size(), fresh.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].collider, fresh[i].collider);
      EXPECT_EQ(kept[i].distance, fresh[i].distance);
    }
  }
  world->RaycastAll(kept, {0, 0, 0}, {0, 0, 0});  // no direction: nothing, and nothing kept
  EXPECT_TRUE(kept.empty());
}

// The log holds each ray as Bullet got it, so a bare world can cast exactly the same segments.
TEST_F(QueryTest, TheRayLogHoldsEachCastSegmentWithItsStepAndNothingRefused) {
  SceneObject* wall = Box({0, 0, 10}, {4, 4, 1}, false, 1, "Wall");
  std::vector<PhysicsWorld::CastRay> log;
  // The world writes into this local vector through the pointer. The log is detached below, before
  // the vector goes out of scope, because the world outlives the test body.
  world->SetRayLog(&log);
  RaycastHit hit;
  // The direction has length 2 on purpose: the segment must still end at z = 5 and not at 10. It
  // misses because the wall begins at 9.5.
  ASSERT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 2}, hit, 5.0f));
  // One step between the two casts, so that their afterSteps values differ.
  world->Simulate(0.02f);
  std::vector<RaycastHit> hits;
  world->RaycastAll(hits, {0, 0, 0}, {0, 0, 1});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, wall);
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 0})) << "refused: no direction";
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f)) << "refused: no length";
  world->SetRayLog(nullptr);
  EXPECT_TRUE(world->Raycast({0, 0, 0}, {0, 0, 1}, hit));

  // Five casts were made and two are logged. The two refused ones and the one made after the log
  // was detached leave no entry.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_FALSE(log[0].everyHit);
  EXPECT_EQ(log[0].afterSteps, 0u);
  EXPECT_NEAR(Vector3::Distance(log[0].from, {0, 0, 0}), 0.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(log[0].to, {0, 0, 5}), 0.0f, 1e-4f) << "the direction made unit, the length kept";
  EXPECT_TRUE(log[1].everyHit);
  EXPECT_EQ(log[1].afterSteps, 1u);
  // Unlimited: clipped where the world ends, just past the wall's far side.
  EXPECT_GT(log[1].to.z, 10.5f);
  EXPECT_LT(log[1].to.z, 12.0f);
  EXPECT_EQ(log[1].to.x, 0.0f);
  EXPECT_EQ(Warnings("Physics:"), 0);
}

// Whatever way a body changes kind or leaves, the count of free bodies follows.
TEST_F(QueryTest, FreeBodiesAreCountedThroughEveryChangeOfKind) {
  EXPECT_EQ(world->freeBodyCount(), 0);
  Box({0, 0, 10}, {4, 4, 1}, false);  // a static collider is no body
  SceneObject* a = Box({0, 0, 0}, {1, 1, 1}, true);
  SceneObject* b = Box({3, 0, 0}, {1, 1, 1}, true);
  EXPECT_EQ(world->freeBodyCount(), 2);
  a->GetComponent<RigidBody>()->SetKinematic(true);
  // Repeated on purpose: setting the same state twice must lower the count only once.
  a->GetComponent<RigidBody>()->SetKinematic(true);
  EXPECT_EQ(world->freeBodyCount(), 1);
  // A field written directly counts from the next step, when the world takes it.
  b->GetComponent<RigidBody>()->isKinematic = true;
  Steps(1);
  EXPECT_EQ(world->freeBodyCount(), 0);
  SceneObject* c = rt.CreateObject("Born frozen");
  c->AddComponent<BoxCollider>();
  auto* frozen = c->AddComponent<RigidBody>();
  frozen->SetKinematic(true);
  // This body turned kinematic before any step ran, and it must not stay counted as free.
  EXPECT_EQ(world->freeBodyCount(), 0);
  frozen->SetKinematic(false);
  a->GetComponent<RigidBody>()->SetKinematic(false);
  // The two bodies just released are a and c; b is still kinematic.
  EXPECT_EQ(world->freeBodyCount(), 2);
  // A disabled body drops out of the count and comes back when enabled, without a step in between.
  a->GetComponent<RigidBody>()->SetEnabled(false);
  EXPECT_EQ(world->freeBodyCount(), 1);
  a->GetComponent<RigidBody>()->SetEnabled(true);
  EXPECT_EQ(world->freeBodyCount(), 2);
  rt.Destroy(c);
  Steps(1);
  // Destroying c while it is free must take it off the count, which leaves only a.
  EXPECT_EQ(world->freeBodyCount(), 1);
}

TEST_F(QueryTest, CompoundChildrenAreHitAndOverlappedOneByOne) {
  SceneObject* root = rt.CreateObject("Compound");
  root->AddComponent<RigidBody>()->SetKinematic(true);
  std::vector<Collider*> parts;
  // Unit boxes centred at x = 0, 1.5 and 3, with gaps of 0.5 between them, so each can be hit on
  // its own.
  for (int i = 0; i < 3; ++i) {
    SceneObject* part = rt.CreateObject("Part" + std::to_string(i), root);
    part->transform().SetLocalPosition({static_cast<float>(i) * 1.5f, 0, 0});
    parts.push_back(part->AddComponent<BoxCollider>());
  }
  // The parts were placed through their transforms, and no step runs here, so the sync is what
  // brings those places into the world.
  world->SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({3, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, parts[2]);
  EXPECT_EQ(hit.object, root) << "the hit object is the body's object";
  EXPECT_EQ(hit.body, root->GetComponent<RigidBody>());
  std::vector<RaycastHit> all = world->RaycastAll({-5, 0, 0}, {1, 0, 0});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, parts[0]);
  EXPECT_EQ(all[2].collider, parts[2]);
  // Two colliders of one body inside the sphere are two results, in a stable order.
  std::vector<Collider*> found = world->SphereOverlap({0.75f, 0, 0}, 0.5f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], parts[0]);
  EXPECT_EQ(found[1], parts[1]);
  EXPECT_EQ(world->SphereOverlap({0.75f, 0, 0}, 0.5f), found);
}

TEST_F(QueryTest, SphereOverlapCountsOnlyRealOverlapsAndHonoursMasks) {
  Box({0, 0, 0}, {1, 1, 1}, false, 1, "Near");       // surface at x = 0.5
  SceneObject* far = Box({3, 0, 0}, {1, 1, 1}, false, 1, "Far");  // surface at x = 2.5
  Trigger({0, 0, -3}, {1, 1, 1});
  // From x = 1.4 the near box is 0.9 away and the far one 1.1.
  EXPECT_EQ(world->SphereOverlap({1.4f, 0, 0}, 1.07f).size(), 1u) << "0.03 short of the far box";
  EXPECT_EQ(world->SphereOverlap({1.4f, 0, 0}, 1.12f).size(), 2u);
  far->SetLayer(9);
  EXPECT_EQ(world->SphereOverlap({1.4f, 0, 0}, 1.12f, ~common::LayerMask::Of(9)).size(), 1u);
  // This sphere reaches from z = -3 to z = -1. The near box begins at z = -0.5, so the one result
  // is the trigger, and it disappears when triggers are ignored.
  EXPECT_EQ(world->SphereOverlap({0, 0, -2}, 1.0f).size(), 1u);
  EXPECT_EQ(world->SphereOverlap({0, 0, -2}, 1.0f, common::LayerMask::Everything(), TriggerQuery::Ignore).size(), 0u);
}

TEST_F(QueryTest, QueriesFollowObjectsMovedByCodeAfterSync) {
  SceneObject* box = Box({0, 0, 5}, {1, 1, 1}, false);
  box->transform().SetPosition({10, 0, 5});
  // No step runs in this test: SyncTransforms alone must carry the new position to rays, overlaps
  // and bounds.
  world->SyncTransforms();
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(world->Raycast({10, 0, 0}, {0, 0, 1}));
  EXPECT_EQ(world->SphereOverlap({10, 0, 5}, 0.1f).size(), 1u);
  // Bounds follow too.
  common::Bounds b = box->GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.Size().y, 1.0f, 0.01f);
}

TEST_F(QueryTest, ColliderBoundsScaleWithTheObject) {
  SceneObject* o = Box({0, 2, 0}, {1, 2, 1}, false);
  o->transform().SetLocalScale({2, 3, 2});
  world->SyncTransforms();
  common::Bounds b = o->GetComponent<BoxCollider>()->bounds();
  // The world size is the collider's size times the object's scale on each axis: 2 * 3 = 6 in y
  // and 1 * 2 = 2 in x.
  EXPECT_NEAR(b.Size().y, 6.0f, 0.01f);
  EXPECT_NEAR(b.Size().x, 2.0f, 0.01f);
}

TEST_F(QueryTest, MovingBodyRescaledByCodeGrowsAtTheNextStep) {
  SceneObject* ball = Ball({0, 10, 0}, 0.5f);
  Steps(3);  // falling: the simulation writes its pose every step
  ball->transform().SetLocalScale({2, 2, 2});
  Steps(1);
  // The diameter is 2 * 0.5 * 2 = 2. The new scale has to be noticed even though the pose of a
  // falling body flows from the simulation to the transform.
  EXPECT_NEAR(ball->GetComponent<SphereCollider>()->bounds().Size().x, 2.0f, 0.01f);
}

TEST_F(QueryTest, BadQueryInputIsRefused) {
  Box({0, 0, 5}, {1, 1, 1}, false);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(world->Raycast({nan, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(world->RaycastAll({0, 0, 0}, {nan, 0, 1}).empty());
  EXPECT_TRUE(world->SphereOverlap({0, 0, 5}, nan).empty());
  EXPECT_FALSE(world->Raycast({0, 0, 0}, {0, 0, 0})) << "no direction, no hit";
  // The three NaN inputs, in an origin, a direction and a radius, warn once each. A zero direction
  // is refused without a warning.
  EXPECT_EQ(Warnings("Physics:"), 3);
}

}  // namespace
}  // namespace physics_test
