// The remover: what it selects and outlines, what it deletes, and how it and placing exclude
// each other.
#include "building/BuildFixture.h"
#include "building/ObjectPlacer.h"
#include "building/ObjectRemover.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace building_test {
namespace {

using BuildSystem::ObjectRemover;

// The fixture puts one box on the ground under a camera that looks straight down, with a placer
// and a remover to act on it. A test moves the camera with Aim, runs frames so the remover updates
// its selection, then presses a key or button and checks which objects are still live. Selection
// comes from the middle of the screen, so the camera's position alone decides what is picked,
// wherever the pointer is.
class RemoverTest : public BuildFixture {
 protected:
  void SetUp() override {
    Ground()->SetTag("Ground");
    cam = DownCamera();
    placer = Placer();
    placer->objectToPlace = BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0});
    remover = builder->AddComponent<ObjectRemover>();
    // The ground layer is in the mask although its tag is ignored: the floor has to be hit for the
    // remover to tell "ignored", which keeps the selection, from "nothing there", which clears it.
    remover->hitLayers = common::LayerMask::Of(kGroundLayer) | common::LayerMask::Of(kPlacedLayer);
    remover->removeInScreenCenter = true;
    remover->AddIgnoreTag("Ground");
    target = Box({0, 0.5f, 0}, {1, 1, 1}, kPlacedLayer, "Target");
    // Start has to have run before the tests begin; the first one reads the outline effect without
    // running another frame.
    Frames(1);
  }
  // A missing outline and a disabled one both count as not outlined, so the tests hold whichever
  // way the highlight is taken away.
  bool Outlined(SceneObject* o) const {
    auto* m = o->GetComponent<engine::render::Outline>();
    return m && m->enabled();
  }
  // Only the position changes and the selection does not follow until a frame has run, so callers
  // run Frames afterwards.
  void Aim(Vector3 at) { cam->transform().SetPosition(at + Vector3{0, 8, 0}); }

  engine::render::Camera* cam = nullptr;
  BuildSystem::ObjectPlacer* placer = nullptr;
  ObjectRemover* remover = nullptr;
  SceneObject* target = nullptr;
};

TEST_F(RemoverTest, StartPutsTheOutlineEffectOnTheCameraInItsColour) {
  auto* effect = cam->object().GetComponent<engine::render::OutlineEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->lineColour0, (common::Colour{1, 0, 0, 1}));
  // The new colour goes to the effect alone; the remover's own outlineColor keeps its starting
  // value.
  remover->SetOutlineColor({0, 0, 1, 1});
  EXPECT_EQ(effect->lineColour0, (common::Colour{0, 0, 1, 1}));
  EXPECT_EQ(remover->outlineColor, (common::Colour{1, 0, 0, 1}));
}

TEST_F(RemoverTest, IgnoredTagsKeepTheSelectionAndEmptySpaceClearsIt) {
  Key(Key::R);
  ASSERT_TRUE(remover->isEnabled);
  EXPECT_EQ(remover->selected_object.get(), target);
  EXPECT_TRUE(Outlined(target));
  Aim({10, 0, 0});  // the floor, whose tag is ignored
  Frames(1);
  EXPECT_EQ(remover->selected_object.get(), target);
  EXPECT_TRUE(Outlined(target));
  // The click deletes the selected object, not what is under the middle of the screen: the camera
  // is over the floor here and Target still goes.
  Click(0);
  EXPECT_TRUE(rt.log().Contains("Removed Target"));
  EXPECT_EQ(FirstLive("Target"), nullptr);

  SceneObject* other = Box({0, 0.5f, 20}, {1, 1, 1}, kPlacedLayer, "Other");
  Aim({0, 0, 20});
  Frames(2);
  EXPECT_TRUE(Outlined(other));
  Aim({0, 0, 200});  // past the edge of the ground: nothing
  Frames(1);
  EXPECT_FALSE(remover->selected_object);
  EXPECT_FALSE(Outlined(other));
  // The earlier "Removed Target" entry would otherwise fail the check for an empty log.
  rt.log().Clear();
  Click(0);
  EXPECT_TRUE(rt.log().Entries().empty()) << "deleting with nothing selected does nothing";
}

TEST_F(RemoverTest, APartOfACompoundBodySelectsAndDeletesTheWholeBody) {
  SceneObject* body = rt.CreateObject("Table");
  body->SetLayer(kPlacedLayer);
  body->transform().SetPosition({0, 0, 20});
  // Kinematic, so the table does not fall while the frames run. It has no collider of its own: the
  // ray can only hit Top, and the remover has to go from that collider to the body that owns it.
  body->AddComponent<engine::physics::RigidBody>()->SetKinematic(true);
  SceneObject* top = rt.CreateObject("Top", body);
  top->SetLayer(kPlacedLayer);
  top->transform().SetLocalPosition({0, 1, 0});
  top->AddComponent<engine::physics::BoxCollider>()->size = {2, 0.2f, 2};
  Aim({0, 0, 20});
  remover->Activate(true);
  Frames(2);
  EXPECT_EQ(remover->selected_object.get(), body);
  Click(0);
  EXPECT_EQ(FirstLive("Table"), nullptr);
  EXPECT_EQ(FirstLive("Top"), nullptr);
}

TEST_F(RemoverTest, SwitchingTheRemoverOnEndsPlacingSoAClickDeletesAndDoesNotPlace) {
  Record(*placer);
  placer->Toggle(true);
  // Switching the remover on ends placing and destroys the ghost, hence "create" then "destroy".
  // If the placer stayed on, the next click would delete the target and place a crate as well.
  Key(Key::R);
  EXPECT_FALSE(placer->canPlace);
  EXPECT_EQ(events, (std::vector<std::string>{"create", "destroy"}));
  Click(0);
  EXPECT_EQ(FirstLive("Target"), nullptr);
  EXPECT_EQ(FirstLive("Crate"), nullptr);
  // Placing on switches the remover off and takes the highlight away.
  Aim({0, 0, 20});
  SceneObject* other = Box({0, 0.5f, 20}, {1, 1, 1}, kPlacedLayer, "Other");
  Frames(2);
  ASSERT_TRUE(Outlined(other));
  placer->Toggle(true);
  EXPECT_FALSE(remover->isEnabled);
  EXPECT_FALSE(Outlined(other));
}

TEST_F(RemoverTest, WithoutDisablingThePlacerBothStayOnAndRTwiceClearsTheHighlight) {
  // The flag is on by default, as the test before this one relies on. With it off, R changes only
  // the remover.
  remover->shouldDisablePlacer = false;
  placer->Toggle(true);
  Key(Key::R);
  EXPECT_TRUE(placer->canPlace);
  EXPECT_TRUE(Outlined(target));
  Key(Key::R);
  EXPECT_FALSE(remover->isEnabled);
  EXPECT_FALSE(Outlined(target));
}

// On a touch screen the finger that taps an on-screen control is also the delete key.
TEST_F(RemoverTest, APressOnTheUiDeletesNothingWhenToldSo) {
  rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
  SceneObject* canvas = rt.CreateObject("Canvas");
  canvas->AddComponent<engine::ui::Canvas>();
  SceneObject* panel = rt.CreateObject("Panel", canvas);
  auto* r = panel->AddComponent<engine::ui::RectLayout>();
  r->anchorMin = {0, 0};
  r->anchorMax = {0, 0};
  r->pivot = {0, 0};
  // Anchors and pivot at zero put the panel over pixels 0 to 200 from the screen's corner, so the
  // pointer at (50, 50) is on it.
  r->size = {200, 200};
  panel->AddComponent<engine::ui::Image>();
  input->Queue(InputEvent::PointerMove({50, 50}, {0, 0}));
  remover->Activate(true);
  Frames(2);
  // Without a selection the next click would delete nothing anyway, and the check after it would
  // prove nothing.
  ASSERT_EQ(remover->selected_object.get(), target);
  remover->ignorePressOverUi = true;
  Click(0);
  EXPECT_NE(FirstLive("Target"), nullptr);
  remover->ignorePressOverUi = false;
  Click(0);
  EXPECT_EQ(FirstLive("Target"), nullptr);
}

TEST_F(RemoverTest, IgnoreTagListOperations) {
  // SetUp has already added "Ground", so the list is emptied first to start from a known state.
  remover->ResetIgnoreTags();
  remover->AddIgnoreTag("Ground");
  remover->AddIgnoreTag("Wall");
  remover->AddIgnoreTag("Ground");
  remover->RemoveIgnoreTag("Ground");
  remover->RemoveIgnoreTag("Missing");
  // Duplicates are kept and a removal takes the first match only: Ground, Wall, Ground becomes
  // Wall, Ground. Removing an unknown tag changes nothing.
  EXPECT_EQ(remover->ignoredTags, (std::vector<std::string>{"Wall", "Ground"}));
  EXPECT_TRUE(remover->hasIgnoreTag("Ground"));
  EXPECT_FALSE(remover->hasIgnoreTag("ground")) << "tags compare case-sensitively";
}

TEST_F(RemoverTest, ChangingTheColourWithoutTheEffectIsReported) {
  cam->object().GetComponent<engine::render::OutlineEffect>()->SetEnabled(false);
  rt.Destroy(cam->object().GetComponent<engine::render::OutlineEffect>());
  Frames(1);
  remover->SetOutlineColor({0, 1, 0, 1});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Unable to change outline color, missing component"}));
}

}  // namespace
}  // namespace building_test
