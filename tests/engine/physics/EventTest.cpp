// Contact and trigger events: once per new pair, pre-solve relative speed, enter/stay/exit
// counts, who hears them, and removal in the middle of delivery.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class EventTest : public PhysicsFixture {};

TEST_F(EventTest, ContactBeginsOnceWithThePreSolveRelativeSpeed) {
  SceneObject* ground = Ground();
  auto* groundEars = ground->AddComponent<Recorder>();
  SceneObject* ball = Ball({0, 5.5f, 0});
  auto* ballEars = ball->AddComponent<Recorder>();
  Steps(200);  // falls 5 units, bounces a little, comes to rest
  ASSERT_EQ(ballEars->contacts.size(), 1u) << "resting on the ground is one contact, not one per step";
  ASSERT_EQ(groundEars->contacts.size(), 1u);
  const Collision& c = ballEars->contacts[0];
  // Falling 5 units gives about 9.9 units per second at the impact; the solver has not
  // stopped the ball yet when the contact is reported.
  EXPECT_NEAR(c.relativeSpeed, 9.8f, 0.3f);
  EXPECT_GT(c.relativeVelocity.y, 0.0f) << "the ground moves upward relative to the falling ball";
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
  EXPECT_EQ(c.body, nullptr);
  EXPECT_EQ(c.object, ground);
  EXPECT_EQ(c.thisCollider, ball->GetComponent<SphereCollider>());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 0.05f);
  const Collision& g = groundEars->contacts[0];
  EXPECT_EQ(g.body, ball->GetComponent<RigidBody>());
  EXPECT_EQ(g.object, ball);
  EXPECT_NEAR(g.relativeSpeed, c.relativeSpeed, 1e-5f);
  EXPECT_LT(g.relativeVelocity.y, 0.0f);
}

TEST_F(EventTest, RelativeSpeedCanBeJudgedAgainstAThreshold) {
  // Balls thrown sideways at a box at known speeds, no gravity: the reported speed is the
  // throw speed, so 1.5 and 1.49 fall on either side of a 1.5 rule.
  const float speeds[] = {1.5f, 1.49f, 3.0f};
  int i = 0;
  for (float v : speeds) {
    SCOPED_TRACE(v);
    float z = static_cast<float>(i++) * 10.0f;
    SceneObject* target = Box({0, 10, z}, {1, 1, 1}, true);
    target->GetComponent<RigidBody>()->SetKinematic(true);
    auto* ears = target->AddComponent<Recorder>();
    SceneObject* ball = Ball({-2, 10, z});
    auto* rb = ball->GetComponent<RigidBody>();
    rb->useGravity = false;
    rb->SetVelocity({v, 0, 0});
    Steps(100);
    ASSERT_EQ(ears->contacts.size(), 1u);
    EXPECT_NEAR(ears->contacts[0].relativeSpeed, v, 1e-4f);
    EXPECT_EQ(ears->contacts[0].relativeSpeed >= 1.5f, v >= 1.5f);
  }
}

TEST_F(EventTest, EventsReachTheBodyObjectAndTheChildColliderObject) {
  Ground();
  SceneObject* root = rt.CreateObject("Root");
  root->transform().SetPosition({0, 3, 0});
  auto* rootEars = root->AddComponent<Recorder>();
  root->AddComponent<RigidBody>();
  SceneObject* child = rt.CreateObject("Child", root);
  child->transform().SetLocalPosition({0, -0.5f, 0});
  child->AddComponent<BoxCollider>();
  auto* childEars = child->AddComponent<Recorder>();
  SceneObject* bystander = rt.CreateObject("Bystander", root);
  auto* bystanderEars = bystander->AddComponent<Recorder>();
  Steps(100);  // lands hard and must not hop: a hop would begin a second contact
  EXPECT_EQ(rootEars->contacts.size(), 1u);
  EXPECT_EQ(childEars->contacts.size(), 1u);
  EXPECT_EQ(bystanderEars->contacts.size(), 0u);
  ASSERT_EQ(rootEars->contacts.size(), 1u);
  EXPECT_EQ(rootEars->contacts[0].thisCollider, child->GetComponent<BoxCollider>());
}

TEST_F(EventTest, DisabledComponentsHearNothing) {
  Ground();
  SceneObject* ball = Ball({0, 2, 0});
  auto* ears = ball->AddComponent<Recorder>();
  ears->SetEnabled(false);
  Steps(100);
  EXPECT_TRUE(ears->contacts.empty());
}

TEST_F(EventTest, TriggerEnterStayExitWithTwoCollidersInside) {
  world->SetGravity({0, 0, 0});
  SceneObject* zone = Trigger({0, 0, 0}, {4, 4, 4});
  auto* zoneEars = zone->AddComponent<Recorder>();
  SceneObject* a = Ball({-1, 0, 0}, 0.3f, "A");
  SceneObject* b = Ball({1, 0, 0}, 0.3f, "B");
  auto* aEars = a->AddComponent<Recorder>();
  Steps(5);
  EXPECT_EQ(zoneEars->entered.size(), 2u);
  EXPECT_EQ(zoneEars->stayed.size(), 10u) << "once per step per collider inside";
  EXPECT_TRUE(zoneEars->left.empty());
  EXPECT_EQ(aEars->entered.size(), 1u);
  ASSERT_FALSE(aEars->entered.empty());
  EXPECT_EQ(aEars->entered[0], zone->GetComponent<BoxCollider>());
  // One leaves.
  b->GetComponent<RigidBody>()->SetPosition({20, 0, 0});
  zoneEars->stayed.clear();
  Steps(3);
  ASSERT_EQ(zoneEars->left.size(), 1u);
  EXPECT_EQ(zoneEars->left[0], b->GetComponent<SphereCollider>());
  EXPECT_EQ(zoneEars->stayed.size(), 3u);  // A alone: B was out before the next step ran
  EXPECT_EQ(zoneEars->entered.size(), 2u);
  // Triggers push nothing.
  EXPECT_NEAR(a->transform().position().x, -1.0f, 1e-4f);
}

TEST_F(EventTest, SleepingBodyInsideATriggerStaysEveryStep) {
  Ground();
  SceneObject* zone = Trigger({0, 1, 0}, {3, 2, 3});
  auto* ears = zone->AddComponent<Recorder>();
  SceneObject* box = Box({0, 0.5f, 0}, {1, 1, 1}, true);
  Steps(100);
  ASSERT_TRUE(box->GetComponent<RigidBody>()->IsSleeping());
  EXPECT_EQ(ears->entered.size(), 1u);
  EXPECT_EQ(ears->stayed.size(), 100u) << "a player standing still in a zone is still in it";
  EXPECT_TRUE(ears->left.empty());
}

TEST_F(EventTest, ATriggerOutlivingItsBodyStaysInTheWorldAndStillHears) {
  SceneObject* carrier = Box({0, 10, 0}, {1, 1, 1}, true, 1.0f, "Carrier");
  carrier->GetComponent<RigidBody>()->SetUseGravity(false);
  SceneObject* sensor = rt.CreateObject("Sensor");
  sensor->transform().SetParent(&carrier->transform());
  sensor->transform().SetLocalPosition({0, -3, 0});
  auto* zone = sensor->AddComponent<BoxCollider>();
  zone->isTrigger = true;
  zone->size = {2, 2, 2};
  zone->ApplyChanges();
  auto* ears = sensor->AddComponent<Recorder>();
  Steps(2);
  // The body goes first; its trigger stays behind as a zone of its own.
  carrier->GetComponent<RigidBody>()->SetEnabled(false);
  SceneObject* ball = Ball({0, 9, 0}, 0.25f);
  Steps(60);
  EXPECT_EQ(ears->entered.size(), 1u) << "the ball fell through the zone";
  EXPECT_EQ(ears->left.size(), 1u);
  EXPECT_LT(ball->transform().position().y, 5.0f);
}

TEST_F(EventTest, BodyWithTwoCollidersInsideIsHeardOncePerCollider) {
  world->SetGravity({0, 0, 0});
  SceneObject* zone = Trigger({0, 0, 0}, {4, 4, 4});
  auto* zoneEars = zone->AddComponent<Recorder>();
  SceneObject* player = rt.CreateObject("Player");
  player->AddComponent<RigidBody>();
  auto* playerEars = player->AddComponent<Recorder>();
  std::vector<Collider*> parts;
  for (float x : {-0.5f, 0.5f}) {
    SceneObject* part = rt.CreateObject("Part", player);
    part->transform().SetLocalPosition({x, 0, 0});
    parts.push_back(part->AddComponent<SphereCollider>());
  }
  Steps(4);
  ASSERT_EQ(zoneEars->entered.size(), 2u);
  EXPECT_NE(zoneEars->entered[0], zoneEars->entered[1]);
  for (Collider* c : zoneEars->entered) EXPECT_TRUE(c == parts[0] || c == parts[1]);
  EXPECT_EQ(zoneEars->stayed.size(), 8u) << "each collider stays once per step";
  EXPECT_EQ(playerEars->entered.size(), 2u) << "the body's object hears both of its colliders";
  // The whole body leaves: two exits.
  player->GetComponent<RigidBody>()->SetPosition({30, 0, 0});
  Steps(1);
  EXPECT_EQ(zoneEars->left.size(), 2u);
}

TEST_F(EventTest, RemovingWhatEntersAZoneIsSafeAndGivesNoExit) {
  // A removal zone destroys whatever enters it, from inside the enter hook.
  world->SetGravity({0, 0, 0});
  SceneObject* zone = Trigger({0, 0, 0}, {2, 2, 2});
  auto* ears = zone->AddComponent<Recorder>();
  int entered = 0;
  struct Remover : engine::Component {
    int* count = nullptr;
    void OnTriggerEnter(Collider& other) override {
      ++*count;
      runtime().Destroy(&other.object());
      // Still present for the rest of this frame.
      EXPECT_NE(other.attachedRigidbody(), nullptr);
    }
  };
  zone->AddComponent<Remover>()->count = &entered;
  SceneObject* a = Ball({0.2f, 0, 0}, 0.3f, "A");
  Ball({-0.2f, 0, 0.5f}, 0.3f, "B");
  (void)a;
  Steps(1);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(ears->stayed.size(), 2u) << "the stays of that step still see both";
  EXPECT_EQ(rt.Find("A"), nullptr);
  EXPECT_EQ(rt.Find("B"), nullptr);
  Steps(3);
  EXPECT_TRUE(ears->left.empty());
  EXPECT_EQ(entered, 2);
}

TEST_F(EventTest, TriggerSeesMovingBodiesAndMoversButNotStaticColliders) {
  SceneObject* zone = Trigger({0, 0, 0}, {2, 2, 2});
  auto* ears = zone->AddComponent<Recorder>();
  Box({0, 0, 0}, {1, 1, 1}, false, 1, "StaticInside");
  SceneObject* walker = rt.CreateObject("Walker");
  walker->transform().SetPosition({5, 0, 0});
  walker->AddComponent<CharacterMover>();
  Steps(2);
  EXPECT_TRUE(ears->entered.empty());
  walker->transform().SetPosition({0.5f, 0, 0});
  Steps(2);
  ASSERT_EQ(ears->entered.size(), 1u);
  EXPECT_EQ(ears->entered[0], walker->GetComponent<CharacterMover>());
}

TEST_F(EventTest, RemovingObjectsInsideContactHooksIsSafe) {
  Ground();
  // Three balls land in the same step; the first hook destroys all of them and the ground.
  std::vector<SceneObject*> balls;
  std::vector<Recorder*> ears;
  for (int i = 0; i < 3; ++i) {
    balls.push_back(Ball({static_cast<float>(i) * 2.0f, 1.0f, 0}));
    ears.push_back(balls.back()->AddComponent<Recorder>());
  }
  SceneObject* ground = rt.Find("Ground");
  int heard = 0;
  for (Recorder* r : ears)
    r->onContact = [&, r](const Collision& c) {
      ++heard;
      // What was removed in this step is still present to the rest of the deliveries.
      EXPECT_NE(c.collider, nullptr);
      EXPECT_EQ(c.object, ground);
      for (SceneObject* b : balls) rt.Destroy(b);
      rt.Destroy(ground);
      r->object().SetActive(false);  // leaves the world at once
    };
  Steps(60);
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(rt.Find("Ground"), nullptr);
  EXPECT_EQ(world->bodyCount(), 0);
  Steps(5);
}

TEST_F(EventTest, PointerPressReachesTheHitObject) {
  SceneObject* target = Box({0, 0, 5}, {1, 1, 1}, false, 1, "Target");
  auto* ears = target->AddComponent<Recorder>();
  EXPECT_EQ(world->PointerPress({0, 0, 0}, {0, 0, 1}), target);
  EXPECT_EQ(ears->presses, 1);
  EXPECT_EQ(world->PointerPress({0, 0, 0}, {0, 0, -1}), nullptr);
  EXPECT_EQ(ears->presses, 1);
}

}  // namespace
}  // namespace physics_test
