// The placer: notification orders, the pivot decision, surface alignment, the three rotation
// modes and the failure messages.
#include <cmath>

#include "building/BuildFixture.h"
#include "building/ObjectPlacer.h"

namespace building_test {
namespace {

using BuildSystem::ObjectPlacer;

// Drives the placer through its whole cycle: an item is chosen, a ghost follows the surface under
// the camera, turns are applied, and placing clones the item at the ghost's pose and makes a new
// ghost. Tests that need a live ghost begin with Placing; the others make a bare placer and set it
// up before its first frame or call its helpers directly. Results are read from the scene, from
// the recorded notifications and from the exact log texts, so rewording a message breaks tests
// here.
class PlacerTest : public BuildFixture {
 protected:
  void SetUp() override {
    Ground();
    DownCamera();
  }
  // Placing mode on with the given item; the ghost is on the ground below the camera after the
  // first physics step.
  ObjectPlacer* Placing(std::shared_ptr<BuildSystem::BuildItem> item) {
    ObjectPlacer* p = Placer();
    // The item has to be set before Toggle, which makes the ghost from it. The frame in between
    // lets the placer start.
    p->objectToPlace = std::move(item);
    Frames(1);
    p->Toggle(true);
    Frames(2);
    return p;
  }
};

TEST_F(PlacerTest, PlacingClonesAtTheGhostPoseThenRemakesTheGhost) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  Record(*p);
  Click(1);  // a quarter of a turn and a bit: 45 degrees
  Frames(1);
  // Copied now, because placing destroys this ghost and the pointer leads to its replacement
  // afterwards.
  const Vector3 ghostAt = p->ghostObjInstance->transform().position();
  input->Queue(InputEvent::ButtonDown(0));
  Frames(1);
  // The place notification comes first, while the replacement of the ghost is still to come.
  EXPECT_EQ(events, (std::vector<std::string>{"place", "destroy", "create"}));
  EXPECT_TRUE(rt.log().Contains("Created: CrateGhost"));
  SceneObject* placed = FirstLive("Crate");
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(p->LastPlaced(), placed);
  EXPECT_NEAR(placed->transform().position().x, ghostAt.x, 1e-4f);
  // The item's pivot is at its base, so it stands at ground height and not half a box above it.
  EXPECT_NEAR(placed->transform().position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(placed->transform().eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(CountLive("CrateGhost"), 1) << "one fresh ghost";
}

TEST_F(PlacerTest, ChoosingAnotherItemWhilePlacingReplacesTheGhost) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  Record(*p);
  p->SetObjectToPlaceAndCreateGhost(BoxItem("Wall", {2, 1, 0.2f}, {0, 0.5f, 0}));
  EXPECT_EQ(events, (std::vector<std::string>{"destroy", "create"}));
  // A destroyed object leaves the scene at the end of the frame. Counting before this step could
  // still find the old ghost.
  Frames(1);
  EXPECT_EQ(CountLive("CrateGhost"), 0);
  EXPECT_EQ(CountLive("WallGhost"), 1);
}

TEST_F(PlacerTest, ToggleKeyWorksOnlyWhileActiveAndCallsStillWork) {
  ObjectPlacer* p = Placer();
  p->objectToPlace = BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0});
  Record(*p);
  Frames(1);
  Key(Key::E);
  EXPECT_TRUE(p->canPlace);
  p->Enable(false);
  EXPECT_FALSE(p->canPlace);
  Key(Key::E);
  EXPECT_FALSE(p->canPlace) << "the key is ignored while inactive";
  p->Toggle();
  EXPECT_TRUE(p->canPlace);
  // Key, Enable(false) and Toggle() each add one entry. The key press while inactive adds none,
  // and Toggle() turns placing on even though the placer is still inactive.
  EXPECT_EQ(events, (std::vector<std::string>{"create", "destroy", "create"}));
}

TEST_F(PlacerTest, PlacingWithoutAHitUsesTheLastPoseAndWithoutAGhostLogs) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  p->maxPlaceDistance = 1.0f;  // the ground is out of reach now
  // With no surface in reach the placer leaves the ghost where it is, so this position survives
  // the two frames and becomes the pose of the placed crate.
  p->ghostObjInstance->transform().SetPosition({3, 0, 3});
  Frames(2);
  p->PlaceGhostObject();
  Frames(1);
  ASSERT_NE(FirstLive("Crate"), nullptr);
  EXPECT_NEAR(FirstLive("Crate")->transform().position().x, 3.0f, 1e-4f);

  p->objectToPlace = nullptr;
  rt.log().Clear();
  // Placing is already on, but the call still removes the old ghost and tries to make a new one.
  // With no item set that attempt fails and leaves no ghost.
  p->Toggle(true);
  Frames(1);  // the old ghost, removed by the toggle, is gone from the end of the frame on
  p->PlaceGhostObject();
  Frames(1);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"No item to instantiate! Aborting ghost creation.",
                                                "Unable to spawn object, ghost reference is null!"}));
  EXPECT_TRUE(p->canPlace) << "placing mode keeps its value";
}

TEST_F(PlacerTest, InvalidItemsChangeNothingAndAreReportedTwiceOverWhenAlsoMakingAGhost) {
  ObjectPlacer* p = Placer();
  auto good = BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0});
  p->SetObjectToPlace(good);
  auto bad = Item("Bad", nullptr, nullptr);
  rt.log().Clear();
  p->SetObjectToPlace(bad);
  p->SetObjectToPlace(nullptr);
  // The bad item gives two lines, one from its own check and one from the placer. The null item
  // has nothing to check and gives the placer's line alone.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"item: Bad has null Prefab!", "Invalid item!", "Invalid item!"}));
  rt.log().Clear();
  p->SetObjectToPlaceAndCreateGhost(bad);
  // This path has its own spelling, "invalid Item!", which differs from the "Invalid item!" above.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"item: Bad has null Prefab!", "invalid Item!"}));
  EXPECT_EQ(p->objectToPlace, good);

  // Valid but without a ghost template: accepted, its message twice, and no usable ghost.
  auto noGhost = Item("NoGhost", BoxTemplate("NG", {1, 1, 1}, {}), nullptr);
  rt.log().Clear();
  Record(*p);
  p->SetObjectToPlaceAndCreateGhost(noGhost);
  EXPECT_EQ(p->objectToPlace, noGhost);
  // The item is checked once when it is accepted and again when its ghost is to be made.
  EXPECT_EQ(rt.log().Count("item: NoGhost has no cached ghost please regenerate it"), 2);
  EXPECT_FALSE(p->ghostObjInstance);
  EXPECT_TRUE(events.empty());
}

// The pivot decision, with the ghost's mesh a 1 x 3 x 1 box (threshold: a third of its height,
// 1) whose centre lies at `meshCentre` from the pivot.
TEST_F(PlacerTest, PivotDecisionTable) {
  struct Case {
    const char* what;
    Vector3 meshCentre;
    bool base;
  };
  // A pivot counts as being in the base when it is below the centre and more than 1 away from it
  // in any direction. At the corner the distance is about 1.66. In the last case the height
  // differs by just 0.1, but the distance is about 1.2, so it passes. At 1.4 above the centre the
  // distance is enough but the side is wrong, and 0.5 below is too near.
  const Case cases[] = {
      {"pivot in the middle of the bottom face", {0, 1.5f, 0}, true},
      {"pivot at the centre", {0, 0, 0}, false},
      {"pivot far above the centre", {0, -1.4f, 0}, false},
      {"pivot just below the centre", {0, 0.5f, 0}, false},
      {"pivot at a bottom corner", {0.5f, 1.5f, 0.5f}, true},
      {"pivot far to the side, slightly below", {1.2f, 0.1f, 0}, true},
  };
  ObjectPlacer* p = Placer();
  Frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* proto = BoxTemplate(std::string("P") + c.what, {1, 3, 1}, c.meshCentre);
    SceneObject* ghost = rt.Instantiate(*proto, {}, Quaternion::Identity());
    // Starts at a value that no case yields, so an offset left untouched would show.
    Vector3 offset{9, 9, 9};
    EXPECT_EQ(p->isPivotInBase(ghost->transform(), offset), c.base);
    if (c.base) {
      EXPECT_EQ(offset, Vector3{});
      continue;
    }
    // The offset runs from the mesh's centre to the pivot, hence the changed sign: a centre at
    // -1.4 gives 1.4.
    EXPECT_NEAR(offset.y, -c.meshCentre.y, 1e-5f);
    engine::Transform* pivot = p->CreateBasePivot(ghost->transform(), offset);
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->object().name(), "Temp_Ghost_Pivot_Parent");
    // The parent's origin is the middle of the bottom face of the mesh's box.
    const common::Bounds b = ObjectPlacer::FindRenderer(*ghost)->bounds();
    const Vector3 local = pivot->InverseTransformPoint(b.center);
    EXPECT_NEAR(local.x, 0, 1e-5f);
    // Half of the box's height of 3: seen from the parent, the centre is 1.5 straight above its
    // origin.
    EXPECT_NEAR(local.y, 1.5f, 1e-5f);
    EXPECT_NEAR(local.z, 0, 1e-5f);
  }
}

TEST_F(PlacerTest, RendererChoiceAndObjectsWithoutOne) {
  SceneObject* o = rt.CreateObject("Both");
  auto* skinned = o->AddComponent<engine::render::SkinnedMeshRenderer>();
  SceneObject* child = rt.CreateObject("Child");
  child->transform().SetParent(&o->transform());
  auto* plain = child->AddComponent<engine::render::MeshRenderer>();
  EXPECT_EQ(ObjectPlacer::FindRenderer(*o), plain) << "a mesh renderer anywhere wins over a skinned one";
  // Detaching the child leaves the skinned renderer as the sole candidate.
  child->transform().SetParent(nullptr);
  EXPECT_EQ(ObjectPlacer::FindRenderer(*o), skinned);

  ObjectPlacer* p = Placer();
  SceneObject* bare = rt.CreateObject("Bare");
  Vector3 offset{1, 1, 1};
  EXPECT_FALSE(p->isPivotInBase(bare->transform(), offset));
  // The offset is set to zero even when no renderer is found, so the caller does not go on with an
  // old value.
  EXPECT_EQ(offset, Vector3{});
  EXPECT_EQ(p->CreateBasePivot(bare->transform(), offset), nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"No mesh renderer found!", "No renderers found!"}));
}

TEST_F(PlacerTest, WrappedGhostSitsOnTheHitPointAndItsParentLingersAfterPlacing) {
  ObjectPlacer* p = Placing(BoxItem("Barrel", {1, 2, 1}, {}));
  // The pivot is at the centre of the mesh, distance 0, so the ghost needs a parent whose origin
  // is at the bottom.
  ASSERT_TRUE(p->usingFakePivot);
  const common::Bounds b = ObjectPlacer::FindRenderer(*FirstLive("BarrelGhost"))->bounds();
  EXPECT_NEAR(b.Min().y, 0.0f, 1e-4f) << "the bottom of the box is on the ground";
  EXPECT_NEAR(b.center.x, 0.0f, 1e-4f);
  p->PlaceGhostObject();
  Frames(1);
  ASSERT_NE(FirstLive("Barrel"), nullptr);
  // The clone is placed without the parent. Its own pivot is at the centre of a box 2 high, so it
  // has to stand at 1 for the bottom to touch the ground.
  EXPECT_NEAR(FirstLive("Barrel")->transform().position().y, 1.0f, 1e-4f) << "the centre pivot stands at half height";
  EXPECT_TRUE(rt.log().Contains("Created: Temp_Ghost_Pivot_Parent"));
  // The old parent is empty and goes 0.1 s later; the fresh ghost has a parent of its own.
  EXPECT_EQ(CountLive("Temp_Ghost_Pivot_Parent"), 2);
  // Enough frames for the delay to run out, which leaves the parent of the current ghost.
  Frames(6);
  EXPECT_EQ(CountLive("Temp_Ghost_Pivot_Parent"), 1);
}

TEST_F(PlacerTest, GhostLeansWithASlopeAndTurnsAboutTheLeaningAxis) {
  SceneObject* slope = Box({0, 1, 0}, {6, 0.2f, 6}, kGroundLayer, "Slope");
  slope->transform().SetRotation(Quaternion::Euler(0, 0, 30));
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  // Can be kept through the loop because turning moves the ghost and does not replace it.
  engine::Transform& g = p->ghostObjInstance->transform();
  const Vector3 slopeUp = slope->transform().up();
  // Checks the lean at 0, 45 and 90 degrees of turn. If the turn were made about the world's
  // vertical, the ghost's up would swing away from the slope's after the first click.
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(Vector3::Angle(g.up(), Vector3::Up()), 30.0f, 0.05f);
    EXPECT_NEAR(Vector3::Angle(g.up(), slopeUp), 0.0f, 0.05f);
    Click(1);
  }
  EXPECT_NEAR(p->objectSnapCurrentRotaion, 135.0f, 1e-4f);
}

TEST_F(PlacerTest, SnapStepsAccumulateWithoutWrappingAndHeldKeysTurnOnce) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  EXPECT_TRUE(p->negativeRotateKey.empty()) << "no key turns the other way by default";
  for (int i = 0; i < 8; ++i) Click(1);
  // Eight steps of 45 give 360 and not 0: the angle is a running sum.
  EXPECT_FLOAT_EQ(p->objectSnapCurrentRotaion, 360.0f);
  input->Queue(InputEvent::ButtonDown(1));
  // The button stays down for ten frames but adds a single step, 360 + 45 = 405.
  Frames(10);
  input->Queue(InputEvent::ButtonUp(1));
  Frames(1);
  EXPECT_FLOAT_EQ(p->objectSnapCurrentRotaion, 405.0f);
  p->negativeRotateKey = "Z";
  for (int i = 0; i < 12; ++i) Key(Key::Z);
  // Twelve steps back: 405 - 12 x 45 = -135, so the sum may also go below zero.
  EXPECT_FLOAT_EQ(p->objectSnapCurrentRotaion, -135.0f);
}

TEST_F(PlacerTest, ContinuousTurnIsProportionalToFrameTimeAndFaceMeIgnoresKeys) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  p->SetRotaionMode(BuildSystem::RotationMode::continuous);
  input->Queue(InputEvent::ButtonDown(1));
  Frames(1, 0.1f);
  Frames(1, 0.25f);
  input->Queue(InputEvent::ButtonUp(1));
  Frames(1);
  // The frames with the button held last 0.1 and 0.25 s. At 7 degrees a second that makes 2.45
  // degrees, and the frame of the release adds nothing.
  EXPECT_NEAR(p->objectSnapCurrentRotaion, 7.0f * 0.35f, 1e-4f);

  p->SetRotaionMode(BuildSystem::RotationMode::facePlacer);
  EXPECT_TRUE(p->faceMe);
  // Choosing face-me also switches continuous turning off; the two flags must not be set together.
  EXPECT_FALSE(p->useContinuousRotation);
  Frames(2);
  // The builder stands at (0, 0, -3), the ghost at the origin: facing it is a half turn.
  EXPECT_NEAR(p->objectSnapCurrentRotaion, 180.0f, 1e-3f);
  Click(1);
  EXPECT_NEAR(p->objectSnapCurrentRotaion, 180.0f, 1e-3f);
}

TEST_F(PlacerTest, FaceToRotationTable) {
  ObjectPlacer* p = Placer();
  SceneObject* a = rt.CreateObject("A");
  SceneObject* b = rt.CreateObject("B");
  struct Case {
    Vector3 target, other;
    float yaw;
  };
  // The yaw is the direction from the second object to the first, measured from +z towards +x and
  // kept between 0 and 360, so (-1, 0, -1) gives 225 and not -135. The height of 7 in the fifth
  // case has no effect.
  const Case cases[] = {
      {{0, 0, 5}, {0, 0, 0}, 0.0f},    {{5, 0, 0}, {0, 0, 0}, 90.0f},  {{0, 0, -5}, {0, 0, 0}, 180.0f},
      {{-5, 0, 0}, {0, 0, 0}, 270.0f}, {{3, 7, 3}, {0, 0, 0}, 45.0f},  {{-1, 0, -1}, {0, 0, 0}, 225.0f},
  };
  for (const auto& c : cases) {
    a->transform().SetPosition(c.target);
    b->transform().SetPosition(c.other);
    EXPECT_NEAR(p->GetFaceToRotation(&a->transform(), &b->transform()), c.yaw, 1e-3f);
  }
  rt.log().Clear();
  p->GetFaceToRotation(nullptr, &b->transform());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"GetFaceToRotaion can't have null parameters"}));
}

TEST_F(PlacerTest, StartSettlesConflictingRotationSettings) {
  ObjectPlacer* p = Placer();
  // Both flags are set before the first frame, where the conflict is settled: continuous turning
  // wins, face-me is cleared and one error is logged.
  p->faceMe = true;
  p->useContinuousRotation = true;
  Frames(1);
  EXPECT_FALSE(p->faceMe);
  EXPECT_TRUE(p->useContinuousRotation);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Settings conflict, faceMe mode can't be enabled in continuous rotation"}));
}

TEST_F(PlacerTest, YawCarriesOverUnlessResetAndModesFollowTheTables) {
  ObjectPlacer* p = Placing(BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0}));
  Click(1);
  p->PlaceGhostObject();
  EXPECT_FLOAT_EQ(p->objectSnapCurrentRotaion, 45.0f);
  p->resetRotationAfterPlace = true;
  // Works without a frame in between because the call before has already made a fresh ghost.
  p->PlaceGhostObject();
  EXPECT_FLOAT_EQ(p->objectSnapCurrentRotaion, 0.0f);

  p->SetPlaceMode(BuildSystem::PlaceMode::mousePos);
  EXPECT_FALSE(p->placeInScreenCenter);
  // A value outside the enum leaves the setting as it was; the same holds for the rotation mode
  // below, where continuous stays on.
  p->SetPlaceMode(static_cast<BuildSystem::PlaceMode>(7));
  EXPECT_FALSE(p->placeInScreenCenter);
  p->SetPlaceMode(BuildSystem::PlaceMode::screenCenter);
  EXPECT_TRUE(p->placeInScreenCenter);
  p->SetRotaionMode(BuildSystem::RotationMode::continuous);
  p->SetRotaionMode(static_cast<BuildSystem::RotationMode>(9));
  EXPECT_TRUE(p->useContinuousRotation);
}

}  // namespace
}  // namespace building_test
