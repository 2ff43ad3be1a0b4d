// The staging props: broken-version swaps, removal and respawn zones, radial activation, joint
// chains, gravity and hand stepping, and the thrower whose ball is a template.
#include <cmath>
#include <limits>

#include "destruction/BodyActivation.h"
#include "destruction/KeyShortcut.h"
#include "destruction/ObjectSwitch.h"
#include "destruction/PropSwaps.h"
#include "destruction/PropThrower.h"
#include "destruction/RemovalZones.h"
#include "destruction/WorldPhysics.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using namespace destruction;

// Shared helpers for the staging props. GameFixture supplies the runtime, the physics world, the
// input and the Box, Frames and Seconds helpers. Judging by how the tests use Box, its two flags
// mean "has a rigid body" and "starts kinematic", so true, true is a frozen body and false, false
// is plain static geometry.
class PropsTest : public GameFixture {
 protected:
  // Counts the error entries whose whole text equals the given one. An expected count of 1
  // therefore checks two things: the fault was reported, and later frames did not report it again.
  int Errors(const std::string& text) {
    int n = 0;
    for (const auto& e : rt.log().Entries())
      if (e.level == common::LogLevel::Error && e.text == text) ++n;
    return n;
  }
  // An object template built in code, as the template files give them: never in the scene.
  SceneObject* Template(const std::string& name) {
    // The prototype flag keeps the template apart from its clones, which may carry the same name.
    // Tests that walk over the objects by name depend on that difference.
    SceneObject* t = rt.CreateStaged(name, /*prototype=*/true);
    rt.templates().Add(name, t);
    return t;
  }
  // A collider of its own object, tagged as asked, to strike with.
  Collision StrikeBy(const std::string& tag, float speed) {
    // Strikers stand far from the props and three units apart along z: the first at z 0, the next
    // at z 3, then z 6. Being one unit wide they don't touch each other, so the contact passed to
    // a handler is the one the test made by hand.
    SceneObject* o = Box({50, 50, static_cast<float>(strikers_++) * 3}, {1, 1, 1}, false, false, "Striker");
    o->SetTag(tag);
    // Collider, object and speed are filled in here, and the other fields keep their defaults. A
    // handler that reads the relative velocity would need a fuller collision than this.
    Collision c;
    c.collider = o->GetComponent<BoxCollider>();
    c.object = o;
    c.relativeSpeed = speed;
    return c;
  }
  // Looks at the state in the hierarchy, so an object switched off through its parent does not
  // count. The thrower test also relies on a template of the same name being left out.
  int ActiveNamed(const std::string& name) const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects())
      if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
  }
  int strikers_ = 0;
};

TEST_F(PropsTest, DestroyGameOSwapsAtTheThirdHitByADestroyObjectWhateverOthersDo) {
  SceneObject* intact = Box({0, 0.5f, 0}, {1, 1, 1}, true, true, "Crate");
  SceneObject* broken = Box({0, 0.5f, 0}, {1, 1, 1}, false, false, "Crate broken");
  // The broken version waits in the scene switched off, so its own active flag is enough to tell
  // whether the swap has happened.
  broken->SetActive(false);
  auto* crate = intact->AddComponent<DestroyGameO>();
  crate->ObjectNew = broken;
  crate->ObjectOld = intact;
  // Traced through the table, health goes 3, 3, 2, 2, 1: the two hits with other tags change
  // nothing. The final "Destroy" hit after the loop takes it to 0 and brings the swap.
  crate->Health = 3;
  struct Hit {
    const char* tag;
    float speed;
    int healthAfter;
  };
  // Speed counts for nothing; the tag is exact ("destroy" is another tag).
  const Hit hits[] = {{"Untagged", 80, 3}, {"Destroy", 0.01f, 2}, {"destroy", 40, 2}, {"Destroy", 30, 1}};
  for (const Hit& h : hits) {
    crate->OnContactBegin(StrikeBy(h.tag, h.speed));
    // The handler is called directly, outside any physics step. The frame after it lets the
    // component's own frame work run, so a swap that came too early would show up here.
    Frames(1);
    EXPECT_EQ(crate->Health, h.healthAfter) << h.tag;
    EXPECT_TRUE(intact->activeSelf()) << "not before the third hit";
    EXPECT_FALSE(broken->activeSelf());
  }
  crate->OnContactBegin(StrikeBy("Destroy", 1));
  Frames(1);
  EXPECT_TRUE(broken->activeSelf());
  EXPECT_FALSE(intact->activeSelf());
}

TEST_F(PropsTest, DestroyGameOWithHealthLeftAtZeroSwapsInItsFirstFrameAndAMissingReferenceIsOneError) {
  SceneObject* intact = Box({0, 0.5f, 0}, {1, 1, 1}, false, false, "Vase");
  SceneObject* broken = rt.CreateObject("Vase broken");
  broken->SetActive(false);
  // Health is not set here, so the component starts with nothing left and must swap without
  // receiving a single contact.
  auto* swap = intact->AddComponent<DestroyGameO>();
  swap->ObjectNew = broken;
  swap->ObjectOld = intact;
  Frames(1);
  EXPECT_TRUE(broken->activeSelf());
  EXPECT_FALSE(intact->activeSelf());

  SceneObject* lonely = Box({5, 0.5f, 0}, {1, 1, 1}, false, false, "Lonely");
  auto* half = lonely->AddComponent<DestroyGameO>();
  half->ObjectOld = lonely;
  // Three frames rather than one: the missing reference is met again in later frames, and the
  // count below must still be 1.
  Frames(3);
  EXPECT_EQ(Errors("DestroyGameO on 'Lonely': ObjectNew is not set"), 1);
  EXPECT_TRUE(lonely->activeSelf()) << "the intact object stays";
}

TEST_F(PropsTest, ChatterOnCollisionSwapsAtTheFirstTouchOnceAndAMissingTemplateKeepsTheObject) {
  Ground();
  SceneObject* pieces = Template("Vase pieces");
  auto vase = [&](Vector3 at, bool withTemplate) {
    SceneObject* v = Box(at, {0.6f, 0.6f, 0.6f}, true, true, "Vase");
    // A turn of 30 degrees makes the rotation check below mean something. An unrotated vase could
    // not show whether the replacement takes over the rotation of the object it replaces.
    v->transform().SetRotation(common::Quaternion::Euler({0, 30, 0}));
    auto* c = v->AddComponent<ChatterOnCollision>();
    if (withTemplate) c->replacement = pieces;
    return v;
  };
  SceneObject* good = vase({0, 3, 0}, true);
  SceneObject* bad = vase({6, 3, 0}, false);
  // Two balls that reach the good vase in the same step, and one for the other, barely moving.
  auto drop = [&](Vector3 at) {
    SceneObject* b = Box(at, {0.3f, 0.3f, 0.3f}, true, false, "Ball");
    b->GetComponent<RigidBody>()->SetUseGravity(false);
    return b->GetComponent<RigidBody>();
  };
  // The vase is 0.6 wide and turned by 30 degrees, so along the x axis its surface lies 0.3 / cos
  // 30, about 0.346, from the centre. The near faces of these balls are at 0.46 - 0.15 = 0.31, so
  // both overlap it from the start. Two contacts in one step must still leave one replacement.
  drop({-0.46f, 3, 0})->SetVelocity({0.1f, 0, 0});
  drop({0.46f, 3, 0})->SetVelocity({-0.1f, 0, 0});
  // The underside of this ball is at 3.31 and the top of the vase at 3.3, so at 0.1 units per
  // second they meet after about a tenth of a second.
  drop({6, 3.46f, 0})->SetVelocity({0, -0.1f, 0});
  // A handle turns false once its object is removed, while a plain pointer would dangle. The vases
  // are looked at through their pointers again only after the handle has been checked.
  engine::Handle<SceneObject> goodHandle = good, badHandle = bad;
  Frames(30);
  EXPECT_FALSE(goodHandle) << "the touched vase is removed";
  int clones = 0;
  // The template has the same name as its clones, so prototypes are skipped. Each clone must stand
  // where the vase stood, with the vase's rotation.
  for (SceneObject* o : rt.AllObjects())
    if (o->name() == "Vase pieces" && !o->isPrototype()) {
      ++clones;
      EXPECT_LT(Vector3::Distance(o->transform().position(), {0, 3, 0}), 1e-4f);
      EXPECT_NEAR(common::Quaternion::Angle(o->transform().rotation(), common::Quaternion::Euler({0, 30, 0})), 0, 0.1f);
    }
  EXPECT_EQ(clones, 1);
  ASSERT_TRUE(badHandle);
  EXPECT_TRUE(bad->activeSelf());
  EXPECT_EQ(Errors("ChatterOnCollision on 'Vase': replacement is not set"), 1);
}

TEST_F(PropsTest, TestDestructorSwapsWhenThePointerPressesOnItsCollider) {
  SceneObject* pieces = Template("Statue pieces");
  SceneObject* statue = Box({0, 1, 5}, {1, 2, 1}, false, false, "Statue");
  statue->AddComponent<TestDestructor>()->destroy = pieces;
  SceneObject* plain = Box({4, 1, 5}, {1, 2, 1}, false, false, "Plain statue");
  plain->AddComponent<TestDestructor>();
  engine::Handle<SceneObject> handle = statue;
  // No frame has run since the boxes were placed, so their positions are handed to the physics
  // world before rays are cast at them.
  world->SyncTransforms();
  // The press returns the object it struck even when that object's component has nothing to swap
  // in. The missing template shows up as a logged error, not as a missed press.
  EXPECT_EQ(world->PointerPress({4, 1, 0}, {0, 0, 1}), plain);
  EXPECT_EQ(world->PointerPress({0, 1, 0}, {0, 0, 1}), statue);
  Frames(1);
  EXPECT_FALSE(handle);
  EXPECT_EQ(CountNamed("Statue pieces"), 1);
  EXPECT_EQ(Errors("TestDestructor on 'Plain statue': destroy is not set"), 1);
  EXPECT_TRUE(plain->activeSelf());
}

TEST_F(PropsTest, ZonesActOnTheirOwnTagOnly) {
  // deadzone: "player" only, and it moves the object that owns the collider (here a child).
  SceneObject* zone = Box({0, -20, 0}, {20, 2, 20}, false, false, "Kill zone");
  zone->GetComponent<BoxCollider>()->isTrigger = true;
  // The trigger flag is changed after the collider was built, and ApplyChanges passes the change
  // on to the physics shape.
  zone->GetComponent<BoxCollider>()->ApplyChanges();
  zone->AddComponent<deadzone>()->respawnPosition = {1, 2, 3};
  // All fallers start at y -10 and within the zone's x range of -10 to 10. The zone's top is at
  // -19 and a faller's underside at -10.25, so each drops 8.75 units before it touches. Only the
  // tag and the owner of the collider differ between them.
  auto faller = [&](const char* name, const char* tag, float x) {
    SceneObject* o = Box({x, -10, 0}, {0.5f, 0.5f, 0.5f}, true, false, name);
    o->SetTag(tag);
    return o;
  };
  SceneObject* player = faller("player", "player", -6);
  SceneObject* capital = faller("Player", "Player", -3);
  SceneObject* figure = faller("Figure", "player", 6);  // body here, collider on its child
  // The figure carries the "player" tag as well, so its own collider must be off. Otherwise the
  // zone would meet the figure itself and move it, and the test could not tell owner from parent.
  figure->GetComponent<BoxCollider>()->SetEnabled(false);
  SceneObject* foot = rt.CreateObject("Foot", figure);
  foot->SetTag("player");
  foot->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
  Seconds(1.6);  // through the zone, and a little way down again from the respawn point
  // Respawned objects keep falling, so the height gets only a lower bound. The x and z coordinates
  // are compared closely, because falling does not change them and no faller started at x 1 or z
  // 3.
  auto respawned = [](SceneObject* o) {
    Vector3 p = o->transform().position();
    return std::abs(p.x - 1) < 1e-3f && std::abs(p.z - 3) < 1e-3f && p.y > -5.0f;
  };
  EXPECT_TRUE(respawned(player));
  EXPECT_LT(capital->transform().position().y, -18.0f) << "\"Player\" falls on";
  // The foot was put at the respawn point and rides on with its falling figure from there.
  EXPECT_NEAR(foot->transform().position().x, 1.0f, 0.3f);  // the off-centre figure tips a little
  EXPECT_NEAR(foot->transform().position().z, 3.0f, 0.3f);
  EXPECT_NEAR(figure->transform().position().x, 6.0f, 0.3f) << "only the child moves";
  EXPECT_LT(figure->transform().position().y, -18.0f);

  // DestroyTrigger: removed by a "Destroy" object, not by anything else.
  auto trigger = [&](float x) {
    SceneObject* t = Box({x, 40, 0}, {2, 2, 2}, false, false, "Removal zone");
    t->GetComponent<BoxCollider>()->isTrigger = true;
    t->GetComponent<BoxCollider>()->ApplyChanges();
    t->AddComponent<DestroyTrigger>();
    return engine::Handle<SceneObject>(t);
  };
  engine::Handle<SceneObject> hitByDestroy = trigger(0), hitByOther = trigger(10);
  SceneObject* ball = Box({0, 40, 0}, {0.5f, 0.5f, 0.5f}, true, false, "Ball");
  ball->SetTag("Destroy");
  // Without gravity the balls stay inside the zones they start in, so the contact begins with the
  // first steps and the two cases differ by tag alone.
  ball->GetComponent<RigidBody>()->SetUseGravity(false);
  Box({10, 40, 0}, {0.5f, 0.5f, 0.5f}, true, false, "Ball")->GetComponent<RigidBody>()->SetUseGravity(false);
  Frames(3);
  EXPECT_FALSE(hitByDestroy);
  EXPECT_TRUE(hitByOther);
}

TEST_F(PropsTest, RadialActivationFreesBodiesInRangeOnItsLayersEachTimeItIsEnabled) {
  const int fragment = rt.layers().NameToLayer("Fragment");
  auto frozen = [&](Vector3 at, int layer) {
    SceneObject* o = Box(at, {0.5f, 0.5f, 0.5f}, true, true, "Block");
    o->SetLayer(layer);
    return o->GetComponent<RigidBody>();
  };
  // The radius is left at its default, which must lie between these two: the near block is 2 units
  // from the switch and the far one 7.
  RigidBody* near = frozen({2, 0, 0}, fragment);
  RigidBody* far = frozen({7, 0, 0}, fragment);
  // As far from the switch as the near block, so only its layer can spare it.
  RigidBody* otherLayer = frozen({-2, 0, 0}, 0);
  Box({0, 2, 0}, {0.5f, 0.5f, 0.5f}, false, false, "Static");  // no body: skipped
  SceneObject* sw = rt.CreateObject("Switch");
  // Switched off before the component is added. The activation acts at the moment of enabling, so
  // its layer mask has to be set first.
  sw->SetActive(false);
  auto* activation = sw->AddComponent<RadialRigidbodyActivation>();
  activation->activationLayer = common::LayerMask::Of(fragment);
  Frames(1);
  EXPECT_TRUE(near->isKinematic) << "nothing before it is enabled";
  sw->SetActive(true);
  // Checked without a frame in between: the bodies are freed inside the SetActive call itself.
  EXPECT_FALSE(near->isKinematic);
  EXPECT_TRUE(far->isKinematic);
  EXPECT_TRUE(otherLayer->isKinematic);
  // Frozen again by hand, so that the last check can pass only through a second activation.
  near->SetKinematic(true);
  sw->SetActive(false);
  sw->SetActive(true);
  EXPECT_FALSE(near->isKinematic) << "again at every enabling";
}

TEST_F(PropsTest, BreakApartFreesAndScattersThePiecesAfterItsDelay) {
  Ground();
  const int fragment = rt.layers().NameToLayer("Fragment");
  std::vector<RigidBody*> pieces;
  // The pieces rest on the ground, 0.3 to either side of the Loosen object. A push away from that
  // centre must send them in opposite x directions, which the sign checks below rely on.
  for (float x : {-0.3f, 0.3f}) {
    SceneObject* o = Box({x, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, true, true, "Piece");
    o->SetLayer(fragment);
    pieces.push_back(o->GetComponent<RigidBody>());
  }
  // Placed less than 0.8 units from the centre but left on another layer, to show that the mask
  // protects a body close by.
  RigidBody* bystander = Box({0.2f, 1, 0}, {0.3f, 0.3f, 0.3f}, true, true, "Other layer")->GetComponent<RigidBody>();
  SceneObject* loosen = rt.CreateObject("Loosen");
  loosen->transform().SetPosition({0, 0.25f, 0});
  loosen->SetActive(false);
  loosen->AddComponent<BreakApart>()->layers = common::LayerMask::Of(fragment);
  loosen->SetActive(true);
  Frames(1);
  EXPECT_TRUE(pieces[0]->isKinematic) << "held until the delay is over";
  // The delay is left at its default. It must outlast the first frame and be over by the sixth.
  Frames(5);
  for (RigidBody* p : pieces) {
    EXPECT_FALSE(p->isKinematic);
    EXPECT_GT(std::abs(p->velocity().x), 0.5f) << "flies off, not asleep where it was cut";
  }
  EXPECT_LT(pieces[0]->velocity().x, 0.0f);
  EXPECT_GT(pieces[1]->velocity().x, 0.0f);
  EXPECT_TRUE(bystander->isKinematic);
}

TEST_F(PropsTest, RigidBodyLayerChainsWhatItFindsAndRemovesItself) {
  // Zones of diameter 4 (x scale) far apart: one collider; three bodies; two bodies and a
  // static post found last.
  auto zone = [&](Vector3 at, float breakLimit) {
    SceneObject* z = rt.CreateObject("Glue zone");
    z->transform().SetPosition(at);
    z->transform().SetLocalScale({4, 1, 1});
    z->SetActive(false);  // fields first: the gluing runs at creation
    auto* glue = z->AddComponent<RigidBodyLayer>();
    glue->rigidbodyLayer = common::LayerMask::Everything();
    // Infinite limits on both force and torque are meant to keep a joint from breaking. The test
    // after this one sets a finite force instead.
    glue->breakForce = glue->breakTorque = breakLimit;
    z->SetActive(true);
    return engine::Handle<SceneObject>(z);
  };
  const float inf = std::numeric_limits<float>::infinity();
  auto body = [&](Vector3 at) { return Box(at, {0.5f, 0.5f, 0.5f}, true, false, "Link"); };

  SceneObject* single = body({0, 10, 0});
  engine::Handle<SceneObject> z1 = zone({0, 10, 0}, inf);
  // A chain has one joint fewer than it has members, so a single collider gets none. The joints
  // are looked at right after the zone is switched on, before any frame.
  EXPECT_EQ(single->GetComponent<FixedJoint>(), nullptr);

  SceneObject* a = body({20, 10, 0});
  SceneObject* b = body({20.6f, 10, 0});
  SceneObject* c = body({21.2f, 10, 0});
  // The zone reaches 2 units from 20.6 and so takes in all three bodies. Each joint sits on one
  // body and points to the next: a to b, then b to c.
  engine::Handle<SceneObject> z3 = zone({20.6f, 10, 0}, inf);
  ASSERT_NE(a->GetComponent<FixedJoint>(), nullptr);
  ASSERT_NE(b->GetComponent<FixedJoint>(), nullptr);
  EXPECT_EQ(c->GetComponent<FixedJoint>(), nullptr) << "the last one found gets no joint";
  EXPECT_EQ(a->GetComponent<FixedJoint>()->connectedBody.get(), b->GetComponent<RigidBody>());
  EXPECT_EQ(b->GetComponent<FixedJoint>()->connectedBody.get(), c->GetComponent<RigidBody>());
  EXPECT_TRUE(std::isinf(a->GetComponent<FixedJoint>()->breakForce));

  SceneObject* hung = body({40, 10, 0});
  Box({40, 10.6f, 0}, {0.5f, 0.5f, 0.5f}, false, false, "Post");  // no body: the world
  engine::Handle<SceneObject> zw = zone({40, 10.3f, 0}, inf);
  auto* toWorld = hung->GetComponent<FixedJoint>();
  ASSERT_NE(toWorld, nullptr);
  // A joint without a connected body is fixed to the world, which is how a body gets attached to a
  // static post.
  EXPECT_EQ(toWorld->connectedBody.get(), nullptr);

  // The zones are gone after this frame, but the joints they made sit on the bodies and stay.
  Frames(1);
  EXPECT_FALSE(z1);
  EXPECT_FALSE(z3);
  EXPECT_FALSE(zw);

  // Infinite limits hold whatever pulls; the chain tied to nothing falls as one.
  for (SceneObject* o : {a, b, c, hung}) o->GetComponent<RigidBody>()->SetMass(500);
  hung->GetComponent<RigidBody>()->AddForce({0, -1e7f, 0}, engine::physics::ForceMode::Impulse);
  a->GetComponent<RigidBody>()->AddForce({1e6f, 0, 0}, engine::physics::ForceMode::Impulse);
  Seconds(1);
  EXPECT_NEAR(hung->transform().position().y, 10.0f, 0.2f) << "held to the world";
  EXPECT_FALSE(toWorld->broken());
  EXPECT_FALSE(a->GetComponent<FixedJoint>()->broken());
  // The end bodies began 0.6 + 0.6 = 1.2 units apart. Keeping that distance shows both joints
  // held.
  EXPECT_NEAR(Vector3::Distance(a->transform().position(), c->transform().position()), 1.2f, 0.05f);
}

TEST_F(PropsTest, AFiniteBreakLimitLetsTheChainBreak) {
  SceneObject* hung = Box({0, 10, 0}, {0.5f, 0.5f, 0.5f}, true, false, "Link");
  Box({0, 10.6f, 0}, {0.5f, 0.5f, 0.5f}, false, false, "Post");
  SceneObject* z = rt.CreateObject("Glue zone");
  z->transform().SetPosition({0, 10.3f, 0});
  z->transform().SetLocalScale({4, 1, 1});
  z->SetActive(false);
  auto* glue = z->AddComponent<RigidBodyLayer>();
  glue->rigidbodyLayer = common::LayerMask::Everything();
  // Only the force limit is lowered, and the torque limit keeps its default.
  glue->breakForce = 50;
  z->SetActive(true);
  // These frames load the joint with the box's weight alone. The assertion after them makes sure
  // that a later fall is due to the impulse.
  Frames(10);
  ASSERT_NEAR(hung->transform().position().y, 10.0f, 0.05f) << "its own weight is within the limit";
  hung->GetComponent<RigidBody>()->AddForce({0, -200, 0}, engine::physics::ForceMode::Impulse);
  Seconds(1);
  EXPECT_LT(hung->transform().position().y, 8.0f);
}

TEST_F(PropsTest, GravityOperationsSetTheWorldsPull) {
  auto* g = rt.CreateObject("Gravity")->AddComponent<Gravity>();
  g->Example();
  EXPECT_EQ(world->gravity(), (Vector3{0, 1, 0}));
  // Exampleoff sets a fixed pull of 15 downwards. It does not bring back the gravity that was in
  // force before Example.
  g->Exampleoff();
  EXPECT_EQ(world->gravity(), (Vector3{0, -15, 0}));
}

TEST_F(PropsTest, BasicSimulationStepsWholeFixedStepsAndCarriesTheRest) {
  auto* sim = rt.CreateObject("Stepper")->AddComponent<BasicSimulation>();
  Frames(1);
  const uint64_t automatic = world->stepCount();
  Frames(3, 0.05f);
  // No time may pile up while the world steps itself. Otherwise the switch to manual stepping
  // would begin with a burst of owed steps.
  EXPECT_EQ(sim->pendingTime(), 0.0f) << "idle while the world steps by itself";
  const uint64_t afterAutomatic = world->stepCount();
  EXPECT_GT(afterAutomatic, automatic);

  // From here on the step count moves only through the component. With a fixed step of 0.02, a
  // frame of 0.05 gives two steps and leaves 0.01.
  world->SetAutoSimulation(false);
  Frames(1, 0.05f);
  EXPECT_EQ(world->stepCount(), afterAutomatic + 2);
  EXPECT_NEAR(sim->pendingTime(), 0.01f, 1e-5f);
  Frames(1, 0.035f);  // 0.01 kept + 0.035: two more, 0.005 left
  EXPECT_EQ(world->stepCount(), afterAutomatic + 4);
  EXPECT_NEAR(sim->pendingTime(), 0.005f, 1e-5f);
  rt.time().SetTimeScale(0);
  Frames(2, 0.05f);
  EXPECT_EQ(world->stepCount(), afterAutomatic + 4) << "scaled time: nothing while stopped";
}

TEST_F(PropsTest, PropThrowerThrowsItsTemplateOnlyInTheFrameOfAPress) {
  SceneObject* ballTemplate = Template("Destroy ball");
  ballTemplate->SetTag("Destroy");
  ballTemplate->AddComponent<SphereCollider>()->radius = 0.5f;
  ballTemplate->AddComponent<RigidBody>();
  SceneObject* hand = rt.CreateObject("Hand");
  hand->transform().SetPosition({0, 5, 0});
  auto* thrower = hand->AddComponent<PropThrower>();
  thrower->ball = ballTemplate;
  thrower->Fire();
  Frames(1);
  EXPECT_EQ(ActiveNamed("Destroy ball"), 0) << "no press, no ball";
  // The press is queued, and the frame after it makes it current. Fire is then called before the
  // next frame begins, while the press still counts as new.
  Press();
  Frames(1);
  thrower->Fire();
  Frames(1);
  ASSERT_EQ(ActiveNamed("Destroy ball"), 1);
  SceneObject* thrown = nullptr;
  for (SceneObject* o : rt.AllObjects())
    if (o->name() == "Destroy ball" && o->activeInHierarchy()) thrown = o;
  EXPECT_EQ(thrown->tag(), "Destroy");
  // The hand is not rotated, so forward is +z and the throwing speed appears in that component.
  EXPECT_GT(thrown->GetComponent<RigidBody>()->velocity().z, 20.0f);
  Seconds(3.1);
  EXPECT_EQ(ActiveNamed("Destroy ball"), 0) << "removed after its lifetime";
  thrower->ball = nullptr;
  // Throw is called directly and without a press. The error shows that it gets as far as checking
  // the template, so the press test belongs to Fire.
  EXPECT_EQ(thrower->Throw(), nullptr);
  EXPECT_EQ(Errors("PropThrower on 'Hand': ball is not set"), 1);
}

TEST_F(PropsTest, TheSwitchAndItsKeyReenableTheTargetEachTime) {
  RigidBody* block = Box({0, 0, 0}, {1, 1, 1}, true, true, "Block")->GetComponent<RigidBody>();
  SceneObject* release = rt.CreateObject("Release");
  release->SetActive(false);
  // The activation works when it is enabled, so a press on the switch must enable this object anew
  // to have any effect.
  release->AddComponent<RadialRigidbodyActivation>()->activationLayer = common::LayerMask::Everything();
  SceneObject* post = Box({0, 1, 5}, {1, 1, 1}, false, false, "Switch");
  auto* sw = post->AddComponent<ObjectSwitch>();
  sw->target = release;
  auto* key = rt.CreateObject("Keys")->AddComponent<KeyShortcut>();
  key->key = "T";
  key->onPress.AddListener([sw] { sw->Press(); });
  world->SyncTransforms();
  // The ray starts at y 1, above the block whose top is at 0.5, and so reaches the switch behind
  // it.
  EXPECT_EQ(world->PointerPress({0, 1, 0}, {0, 0, 1}), post);  // a tap or click on the switch
  EXPECT_FALSE(block->isKinematic);
  block->SetKinematic(true);
  // The target is already active by now, so the block is freed only if the press turns the target
  // off and on again. No key-up follows, which leaves the key held for the frames below.
  input->Queue(engine::input::InputEvent::KeyDown(engine::input::Key::T));
  Frames(1);
  EXPECT_FALSE(block->isKinematic) << "the key presses it again";
  block->SetKinematic(true);
  Frames(2);
  EXPECT_TRUE(block->isKinematic) << "a held key is one press";
  sw->target = nullptr;
  sw->Press();
  EXPECT_EQ(Errors("ObjectSwitch on 'Switch': target is not set"), 1);
}

}  // namespace
}  // namespace game_test
