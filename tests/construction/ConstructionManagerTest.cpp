// Placement with the construction manager: the ghost's tint by the surface's tag, building on
// the right and the wrong surface, quarter turns, the height above the surface hit, and which
// taps move the ghost.
#include "construction/ConstructionFixture.h"

#include <cmath>

namespace construction_test {
namespace {

using common::Colour;

class ConstructionManagerTest : public ConstructionFixture {
 protected:
  SceneObject* table = nullptr;
  void SetUp() override { table = Box("Table", "Table", {6, 0.5f, 0}, {2, 1, 2}); }
  Colour Tint() const { return material->colour(); }
  static void ExpectNear(Vector3 a, Vector3 b) { EXPECT_LT(Vector3::Distance(a, b), 1e-4f); }
};

TEST_F(ConstructionManagerTest, GhostIsTintedByTheTagOfTheSurfaceUnderIt) {
  manager->CreateGhostObject("table1");
  ASSERT_NE(Ghost(), nullptr);
  EXPECT_TRUE(ConstructionManager::constructionMode);
  EXPECT_TRUE(panel->activeSelf());
  // The kit's defaults, 255 in the lit channel, with the alpha always 0.5.
  EXPECT_EQ(Tint(), (Colour{0, 255, 0, 0.5f}));
  for (auto* r : Ghost()->GetComponentsInChildren<engine::render::MeshRenderer>()) EXPECT_EQ(r->sharedMaterial(), material);
  // The ghost stands on the floor at its centre, raised by half the floor's height.
  ExpectNear(Ghost()->transform().position(), {0, 0.5f, 0});

  Tap(Pixel({6, 1, 0}));
  EXPECT_EQ(Tint(), (Colour{255, 0, 0, 0.5f}));
  EXPECT_EQ(manager->currentArea(), table);
  Tap(Pixel({-5, 0, 3}));
  EXPECT_EQ(Tint(), (Colour{0, 255, 0, 0.5f}));
  EXPECT_EQ(manager->currentArea(), floor);
  // The template asking for a table is green only there.
  manager->CreateGhostObject("crown");
  EXPECT_EQ(Tint(), (Colour{255, 0, 0, 0.5f}));
  Tap(Pixel({6, 1, 0}));
  EXPECT_EQ(Tint(), (Colour{0, 255, 0, 0.5f}));
}

TEST_F(ConstructionManagerTest, BuildOnTheWrongSurfaceWarnsBuildsNothingAndEndsThePlacement) {
  manager->CreateGhostObject("table1");
  Tap(Pixel({6, 1, 0}));
  Press("Build");
  EXPECT_TRUE(Logged("you can't build in impossible area"));
  EXPECT_FALSE(ConstructionManager::constructionMode);
  EXPECT_FALSE(panel->activeSelf());
  Frames(1);
  EXPECT_EQ(CountNamed("table1"), 0);
}

TEST_F(ConstructionManagerTest, FourTurnsComeBackAndTheCopyTakesTheGhostsPlaceExactly) {
  manager->CreateGhostObject("table1");
  Tap(Pixel({-4, 0, 2}));
  const common::Quaternion start = Ghost()->transform().rotation();
  for (int i = 0; i < 4; ++i) Press("Rotate");
  const common::Quaternion back = Ghost()->transform().rotation();
  EXPECT_NEAR(std::fabs(common::Quaternion::Dot(start, back)), 1.0f, 1e-5f);
  EXPECT_TRUE(panel->activeSelf());
  Press("Rotate");
  const Vector3 at = Ghost()->transform().position();
  const common::Quaternion turned = Ghost()->transform().rotation();
  EXPECT_NEAR(Ghost()->transform().eulerAngles().y, 90.0f, 1e-3f);
  SceneObject* built = manager->BuildGhost(manager->currentArea());
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->transform().position(), at);
  EXPECT_EQ(built->transform().rotation(), turned);
  EXPECT_EQ(built->transform().parent(), nullptr);  // no rootObject: top of the hierarchy
  EXPECT_NE(built->GetComponent<ConstructionObject>(), nullptr);
  EXPECT_FALSE(ConstructionManager::constructionMode);
  Frames(1);
  EXPECT_EQ(CountNamed("table1"), 1);
}

TEST_F(ConstructionManagerTest, BuiltCopiesGoUnderTheRootObjectKeepingTheirPlace) {
  SceneObject* root = rt.CreateObject("Built");
  root->transform().SetPosition({3, 0, 3});
  manager->rootObject = root;
  manager->CreateGhostObject("table1");
  Tap(Pixel({-2, 0, -6}));
  const Vector3 at = Ghost()->transform().position();
  Press("Build");
  ASSERT_EQ(root->transform().children().size(), 1u);
  EXPECT_LT(Vector3::Distance(root->transform().children()[0]->position(), at), 1e-5f);
}

TEST_F(ConstructionManagerTest, HeightAboveTheSurfaceComesFromTheHitObjectsCollider) {
  // A body whose collider sits on a child: the hit object is the body's, which has no
  // collider of its own, so the ghost is raised by that object's world y instead.
  SceneObject* cart = rt.CreateObject("Cart");
  cart->SetTag("Floor");
  cart->transform().SetPosition({-6, 2, -6});
  cart->AddComponent<engine::physics::RigidBody>()->SetKinematic(true);
  SceneObject* deck = rt.CreateObject("Deck", cart);
  auto* deckBox = deck->AddComponent<engine::physics::BoxCollider>();
  deckBox->size = {3, 0.5f, 3};
  deckBox->ApplyChanges();
  SceneObject* tall = Box("Tall", "Floor", {6, 1.5f, 6}, {2, 3, 2});
  Frames(1);
  struct Case {
    Vector3 tapped;
    float ghostY;
  };
  const Case cases[] = {
      {{6, 3, 6}, 3.0f + 1.5f},     // a collider 3 high: half of it
      {{-6, 2.25f, -6}, 2.25f + 2.0f},  // the cart's own y
      {{-10, 0, 10}, 0.0f + 0.5f},  // the floor, 1 high
  };
  manager->CreateGhostObject("table1");
  for (const Case& c : cases) {
    Tap(Pixel(c.tapped));
    EXPECT_NEAR(Ghost()->transform().position().y, c.ghostY, 1e-4f) << c.tapped.x << ", " << c.tapped.z;
    EXPECT_NEAR(Ghost()->transform().position().x, c.tapped.x, 1e-3f);
  }
  (void)tall;
}

TEST_F(ConstructionManagerTest, OnlyANewSingleTapOffTheUiMovesTheGhost) {
  manager->CreateGhostObject("table1");
  const Vector3 start = Ghost()->transform().position();
  auto still = [&](const char* what) {
    EXPECT_LT(Vector3::Distance(Ghost()->transform().position(), start), 1e-5f) << what;
  };
  // Two fingers at once.
  input->Queue(InputEvent::TouchDown(0, Pixel({5, 0, 5})));
  input->Queue(InputEvent::TouchDown(1, Pixel({-5, 0, 5})));
  Frames(1);
  still("two touches");
  input->Queue(InputEvent::TouchUp(0, Pixel({5, 0, 5})));
  input->Queue(InputEvent::TouchUp(1, Pixel({-5, 0, 5})));
  Frames(2);
  // A finger on a control of the UI.
  SceneObject* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  SceneObject* button = rt.CreateObject("Button", canvas);
  auto* rect = button->AddComponent<engine::ui::RectLayout>();
  rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
  rect->position = {0, 0};
  rect->size = {300, 300};
  button->AddComponent<engine::ui::Button>();
  Frames(1);
  Tap({100, 100});
  still("a touch on a button");
  EXPECT_EQ(events->currentSelected(), button);
  rt.Destroy(canvas);
  Frames(1);
  // A finger that stays down and drags does not move it again.
  input->Queue(InputEvent::TouchDown(0, Pixel({5, 0, 5})));
  Frames(1);
  EXPECT_NEAR(Ghost()->transform().position().x, 5.0f, 1e-3f);
  input->Queue(InputEvent::TouchMove(0, Pixel({-5, 0, -5})));
  Frames(2);
  EXPECT_NEAR(Ghost()->transform().position().x, 5.0f, 1e-3f);
  input->Queue(InputEvent::TouchUp(0, Pixel({-5, 0, -5})));
  Frames(1);
  // On the desktop a left click is the tap.
  input->Queue(InputEvent::PointerMove(Pixel({-3, 0, 7}), {}));
  input->Queue(InputEvent::ButtonDown(0));
  Frames(1);
  input->Queue(InputEvent::ButtonUp(0));
  Frames(1);
  EXPECT_NEAR(Ghost()->transform().position().x, -3.0f, 1e-3f);
  EXPECT_NEAR(Ghost()->transform().position().z, 7.0f, 1e-3f);
}

TEST_F(ConstructionManagerTest, BadNamesAndTemplatesAreReportedAndLeaveTheGhostAlone) {
  SceneObject* plain = rt.CreateStaged("plain", true);
  rt.templates().Add("plain", plain);
  manager->constructionItems.push_back(plain);
  manager->CreateGhostObject("table1");
  SceneObject* ghost = Ghost();
  manager->CreateGhostObject("Table1");  // names compare case-sensitively
  EXPECT_TRUE(Logged("You have to list the objects you're trying to build on."));
  EXPECT_EQ(manager->realObject.get(), nullptr);
  manager->CreateGhostObject("plain");
  EXPECT_TRUE(Logged("The object you are trying to build must have a ConstructionObject Component."));
  EXPECT_EQ(manager->realObject.get(), plain);
  EXPECT_EQ(Ghost(), ghost);
  EXPECT_TRUE(ConstructionManager::constructionMode);
  rt.log().Clear();
  // A template naming no surface tag can stand nowhere: one warning, however often it is tried.
  manager->constructionItems.push_back(Template("bare", ""));
  manager->CreateGhostObject("bare");
  manager->CreateGhostObject("bare");
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 1);
  EXPECT_TRUE(Logged("ConstructionObject of bare names no ConstructionAreaTagName; it can be built nowhere"));
  EXPECT_EQ(Tint(), (Colour{255, 0, 0, 0.5f}));
  // Build with no usable template ends the placement without a copy and without failing.
  manager->CreateGhostObject("Table1");
  Press("Build");
  Frames(1);
  EXPECT_EQ(CountNamed("table1"), 0);
  EXPECT_EQ(CountNamed("bare"), 0);
  EXPECT_FALSE(ConstructionManager::constructionMode);
}

TEST_F(ConstructionManagerTest, GhostIsNeitherHitByTapsNorTakenForGoods) {
  Template("apple", "Floor")->SetTag("Product");
  manager->constructionItems.push_back(rt.templates().Get("apple"));
  manager->CreateGhostObject("apple");
  Frames(1);
  EXPECT_EQ(rt.FindWithTag("Product"), nullptr);
  // A tap right on the ghost lands on the floor beneath it, not on the ghost.
  Tap(Pixel({0, 0.5f, 0}));
  EXPECT_EQ(manager->currentArea(), floor);
  ExpectNear(Ghost()->transform().position(), {0, 0.5f, 0});
  // The built copy is the template's: tagged, and hit by rays.
  SceneObject* built = manager->BuildGhost(floor);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->tag(), "Product");
}

TEST_F(ConstructionManagerTest, CentreRayThatHitsNothingMakesNoGhost) {
  camera->transform().SetEulerAngles({-90, 0, 0});  // looking at the sky
  manager->CreateGhostObject("table1");
  EXPECT_EQ(Ghost(), nullptr);
  EXPECT_FALSE(ConstructionManager::constructionMode);
  EXPECT_FALSE(panel->activeSelf());
  Press("Rotate");
  Press("Build");
  EXPECT_EQ(CountNamed("table1"), 0);
}

}  // namespace
}  // namespace construction_test
