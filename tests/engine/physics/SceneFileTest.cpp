// Physics components as scene files give them: every field read, references to other bodies,
// layers by name, and a collider that the scene leaves off until a component switches it on at
// creation.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "PhysicsFixture.h"
#include "common/TestRuntime.h"

namespace physics_test {
namespace {

// Switches on the collider of its object when the object is created, as the wall kit does.
class ColliderSwitch : public engine::Component {
 public:
  // Empty because the component has no fields for a scene file to set.
  static void Describe(engine::TypeBuilder<ColliderSwitch>&) {}
  void OnCreate() override {
    // An object without a collider is left alone.
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
  }
};

// Positions are picked so that objects start at rest: the ground's top is at y = 0, the brick is
// 0.5 high and centred at 0.25, and the walker is 1.8 high and centred at 0.92, which leaves a gap
// of 0.02. The joint names its other body by the object's id, "anchor", not by the object's name.
const char* kScene = R"({"objects": [
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"id": "anchor", "name": "Anchor", "position": [0, 6, 0],
   "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}}]},
  {"name": "Hanging", "position": [1, 6, 0],
   "components": [{"type": "BoxCollider"},
                  {"type": "RigidBody", "fields": {"mass": 2.5, "drag": 0.1, "angularDrag": 0.5}},
                  {"type": "FixedJoint", "fields": {"connectedBody": "anchor", "breakTorque": 1000}}]},
  {"name": "Brick", "tag": "Destructible", "position": [5, 0.25, 0],
   "components": [{"type": "BoxCollider", "enabled": false, "fields": {"size": [1, 0.5, 0.5]}},
                  {"type": "RigidBody"}, {"type": "ColliderSwitch"}]},
  {"name": "Zone", "position": [10, 1, 0],
   "components": [{"type": "SphereCollider", "fields": {"radius": 2, "isTrigger": true, "center": [0, 1, 0]}}]},
  {"name": "Pill", "position": [10, 8, 0],
   "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 1.5, "direction": 0}},
                  {"type": "RigidBody", "fields": {"useGravity": false}}]},
  {"name": "Hull", "position": [-5, 1, 0],
   "components": [{"type": "MeshCollider", "fields": {"convex": true,
                   "points": [[-1, -1, -1], [1, -1, -1], [0, 1, 0], [0, -1, 1]]}}]},
  {"name": "Walker", "position": [-10, 0.92, 0],
   "components": [{"type": "CharacterMover", "fields": {"height": 1.8, "radius": 0.4, "skinWidth": 0.03, "slopeLimit": 30}}]}
]})";

class SceneFileTest : public ::testing::Test {
 protected:
  // Order matters: the files are written before they are read, and both the layer names and the
  // component types are known before a test loads the scene that uses them.
  void SetUp() override {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "config");
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // anything opens the file.
    std::ofstream(dir / "scenes" / "PhysicsFields.json") << kScene;
    std::ofstream(dir / "config" / "layers.json") << R"({"layers": {"2": "IgnoreRaycast", "8": "Fragment", "9": "Ground"}})";
    rt = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir.string()));
    rt->layers().Load((dir / "config" / "layers.json").string(), rt->log());
    RegisterPhysicsTypes(rt->types());
    rt->types().Register<ColliderSwitch>("ColliderSwitch");
    world = &InstallPhysics(*rt);
  }
  void TearDown() override {
    // The runtime is released here, while the folder object it worked from still exists.
    rt.reset();
  }
  template <class T>
  T* Get(const char* name) {
    // Gives null both when the object is missing and when it lacks the component, so a caller
    // cannot tell the two apart.
    SceneObject* o = rt->Find(name);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // Declared before dir, which is initialised from its path; members are constructed in the order
  // of declaration.
  test_support::TempFolder tmp;
  const std::filesystem::path dir{tmp.path()};
  std::unique_ptr<engine::Runtime> rt;
  PhysicsWorld* world = nullptr;
};

TEST_F(SceneFileTest, FieldsReferencesAndLayersComeFromTheFile) {
  ASSERT_TRUE(rt->scenes().LoadNow("PhysicsFields")) << rt->log().Entries().back().text;
  // A single warning anywhere in the log so far fails the test, with its text shown.
  for (const auto& e : rt->log().Entries()) EXPECT_NE(e.level, common::LogLevel::Warning) << e.text;
  // The scene gives the layer by name, and layers.json maps "Ground" to 9.
  EXPECT_EQ(rt->Find("Ground")->layer(), 9);

  auto* hanging = Get<RigidBody>("Hanging");
  ASSERT_NE(hanging, nullptr);
  EXPECT_FLOAT_EQ(hanging->mass, 2.5f);
  EXPECT_FLOAT_EQ(hanging->drag, 0.1f);
  EXPECT_FLOAT_EQ(hanging->angularDrag, 0.5f);
  auto* joint = Get<FixedJoint>("Hanging");
  ASSERT_NE(joint, nullptr);
  // The id in the file has become a reference to the rigid body on that object, so it is compared
  // with the component and not with the object.
  EXPECT_EQ(joint->connectedBody.get(), Get<RigidBody>("Anchor"));
  EXPECT_TRUE(std::isinf(joint->breakForce)) << "left out: never breaks";
  EXPECT_FLOAT_EQ(joint->breakTorque, 1000.0f);
  EXPECT_TRUE(Get<RigidBody>("Anchor")->isKinematic);
  EXPECT_FALSE(Get<RigidBody>("Pill")->useGravity);

  auto* zone = Get<SphereCollider>("Zone");
  EXPECT_TRUE(zone->isTrigger);
  // The object is at y = 1 and the collider's own centre adds 1, which gives 2.
  EXPECT_NEAR(zone->bounds().center.y, 2.0f, 1e-4f) << "the centre offset is honoured";
  common::Bounds pill = Get<CapsuleCollider>("Pill")->bounds();
  // The height of 1.5 is the full length with the round ends included, and direction 0 lays it
  // along x. Across it, the size is twice the radius: 0.5.
  EXPECT_NEAR(pill.Size().x, 1.5f, 0.01f) << "a capsule along x";
  EXPECT_NEAR(pill.Size().y, 0.5f, 0.01f);
  // A hull is rounded by its collision margin, and its bounds allow for that.
  common::Bounds hull = Get<MeshCollider>("Hull")->bounds();
  // The points span -1 to 1 in x and y, so the bare size is 2; the wide tolerance leaves room for
  // the margin.
  EXPECT_NEAR(hull.Size().x, 2.0f, 0.2f);
  EXPECT_NEAR(hull.Size().y, 2.0f, 0.2f);
  auto* walker = Get<CharacterMover>("Walker");
  EXPECT_FLOAT_EQ(walker->radius, 0.4f);
  EXPECT_FLOAT_EQ(walker->height, 1.8f);
  EXPECT_FLOAT_EQ(walker->skinWidth, 0.03f);
  EXPECT_FLOAT_EQ(walker->slopeLimit, 30.0f);
}

TEST_F(SceneFileTest, TheLoadedSceneBehaves) {
  ASSERT_TRUE(rt->scenes().LoadNow("PhysicsFields"));
  // The brick's collider, off in the file, was switched on at creation and belongs to its body.
  auto* brickBox = Get<BoxCollider>("Brick");
  ASSERT_TRUE(brickBox->enabled());
  EXPECT_EQ(brickBox->attachedRigidbody(), Get<RigidBody>("Brick"));
  // Fifty ticks of 0.02 make one second, long enough for an unsupported object to fall well
  // outside these tolerances.
  for (int i = 0; i < 50; ++i) rt->Tick(0.02f);
  EXPECT_NEAR(rt->Find("Brick")->transform().position().y, 0.25f, 0.01f) << "it stands on the ground";
  EXPECT_NEAR(rt->Find("Hanging")->transform().position().y, 6.0f, 0.05f) << "held by the kinematic anchor";
  EXPECT_NEAR(rt->Find("Pill")->transform().position().y, 8.0f, 1e-4f) << "no gravity";
  RaycastHit hit;
  ASSERT_TRUE(world->Raycast({-5, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object, rt->Find("Hull"));
  // The ray comes straight down on the hull's top point, which is 1 above an object placed at y =
  // 1.
  EXPECT_NEAR(hit.point.y, 2.0f, 0.05f);
  auto* walker = Get<CharacterMover>("Walker");
  for (int i = 0; i < 5; ++i) {
    rt->Tick(0.02f);
    // Moves with zero velocity still let the walker settle over the small gap it starts with, and
    // the grounded state is read after them.
    walker->Move({0, 0, 0});
  }
  EXPECT_TRUE(walker->isGrounded());
}

}  // namespace
}  // namespace physics_test
