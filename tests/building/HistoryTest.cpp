// Undo and redo of what the builder did: placings by hand, snapped turns of the ghost and
// removals, in any mix, and what the player is left holding afterwards.
#include "building/BuildFixture.h"
#include "building/BuildHistory.h"
#include "building/ObjectPlacer.h"
#include "building/ObjectRemover.h"

namespace building_test {
namespace {

using BuildSystem::BuildHistory;
using BuildSystem::ObjectRemover;

class HistoryTest : public BuildFixture {
 protected:
  void SetUp() override {
    Ground();
    cam = DownCamera();
    placer = Placer();
    remover = builder->AddComponent<ObjectRemover>();
    history = builder->AddComponent<BuildHistory>();
    crate = BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0});  // pivot at its base
    post = BoxItem("Post", {0.5f, 2, 0.5f}, {0, 0, 0});  // pivot at its centre: a pivot parent
    placer->objectToPlace = crate;
    Frames(1);
    placer->Toggle(true);
  }
  void Aim(Vector3 at) {
    cam->transform().SetPosition(at + Vector3{0, 8, 0});
    Frames(2);
  }
  SceneObject* PlaceHere() {
    placer->PlaceNow();
    Frames(1);
    return placer->LastPlaced();
  }
  void Remove(SceneObject* o) {
    remover->selected_object = o;
    remover->deleteSelectedObject();
    Frames(1);
  }
  static void ExpectPose(SceneObject* o, Vector3 p, Quaternion q) {
    ASSERT_NE(o, nullptr);
    EXPECT_LT((o->transform().position() - p).Magnitude(), 1e-5f);
    EXPECT_GT(std::fabs(Quaternion::Dot(o->transform().rotation(), q)), 1.0f - 1e-5f);
  }

  engine::render::Camera* cam = nullptr;
  BuildSystem::ObjectPlacer* placer = nullptr;
  ObjectRemover* remover = nullptr;
  BuildHistory* history = nullptr;
  std::shared_ptr<BuildSystem::BuildItem> crate, post;
};

TEST_F(HistoryTest, MixedStepsUndoAndRedoInOrderAndAnUndoneRemovalBringsTheSameItemBack) {
  SceneObject* c = PlaceHere();
  ASSERT_NE(c, nullptr);
  const Vector3 cPos = c->transform().position();
  const Quaternion cRot = c->transform().rotation();
  placer->TurnNow();
  Frames(1);
  placer->SetObjectToPlaceAndCreateGhost(post);
  Aim({3, 0, 0});
  SceneObject* p = PlaceHere();
  ASSERT_NE(p, nullptr);
  const Vector3 pPos = p->transform().position();
  const Quaternion pRot = p->transform().rotation();
  EXPECT_GT(std::fabs(Quaternion::Dot(pRot, Quaternion::Euler(0, 45, 0))), 1.0f - 1e-5f) << "placed after the turn";
  Remove(c);
  ASSERT_EQ(CountLive("Crate"), 0);
  EXPECT_EQ(history->stepCount(), 4u);  // place, turn, place, remove

  history->Undo();  // the removal: the crate is back where it stood
  Frames(1);
  ExpectPose(FirstLive("Crate"), cPos, cRot);
  ASSERT_EQ(history->Placed().size(), 2u);
  EXPECT_EQ(history->Placed().back().item, crate);
  // The player still holds the post, with its ghost out and placing on.
  EXPECT_EQ(placer->objectToPlace, post);
  EXPECT_TRUE(placer->canPlace);
  EXPECT_TRUE(placer->ghostObjInstance);
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 45.0f);

  history->Undo();  // the post's placing
  Frames(1);
  EXPECT_EQ(CountLive("Post"), 0);
  history->Undo();  // the turn
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 0.0f);
  history->Undo();  // the crate's placing
  Frames(1);
  EXPECT_EQ(CountLive("Crate"), 0);
  EXPECT_FALSE(history->CanUndo());
  history->Undo();  // nothing left: no effect
  EXPECT_TRUE(history->Placed().empty());

  for (int i = 0; i < 3; ++i) history->Redo();
  Frames(1);
  ExpectPose(FirstLive("Crate"), cPos, cRot);
  ExpectPose(FirstLive("Post"), pPos, pRot);
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 45.0f);
  history->Redo();  // the removal again
  Frames(1);
  EXPECT_EQ(CountLive("Crate"), 0);
  EXPECT_FALSE(history->CanRedo());
  EXPECT_TRUE(Errors().empty());

  // A new step after an undo drops what could have been redone.
  history->Undo();
  Frames(1);
  ASSERT_TRUE(history->CanRedo());
  Aim({-3, 0, 0});
  PlaceHere();
  EXPECT_FALSE(history->CanRedo());
}

TEST_F(HistoryTest, CtrlZAndCtrlYAndFiftyFiveTurnsBack) {
  for (int i = 0; i < 55; ++i) {
    placer->TurnNow();
    Frames(1);
  }
  ASSERT_EQ(history->stepCount(), 55u);
  for (int i = 0; i < 54; ++i) history->Undo();
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 45.0f);

  input->Queue(InputEvent::KeyDown(Key::LeftCtrl));
  Frames(1);
  Key(Key::Z);
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 0.0f);
  Key(Key::Y);
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 45.0f);
  input->Queue(InputEvent::KeyUp(Key::LeftCtrl));
  Frames(1);
  Key(Key::Z);  // without Ctrl: no undo
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 45.0f);
  // A quick chord, pressed and released within one frame, still counts.
  for (auto e : {InputEvent::KeyDown(Key::LeftCtrl), InputEvent::KeyDown(Key::Z), InputEvent::KeyUp(Key::Z),
                 InputEvent::KeyUp(Key::LeftCtrl)})
    input->Queue(e);
  Frames(1);
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 0.0f);
}

TEST_F(HistoryTest, TheOldestStepsGoPastTheLimitAndFaceMeTurnsAreNoSteps) {
  history->maxSteps = 3;
  for (int i = 0; i < 5; ++i) {
    placer->TurnNow();
    Frames(1);
  }
  EXPECT_EQ(history->stepCount(), 3u);
  while (history->CanUndo()) history->Undo();
  EXPECT_FLOAT_EQ(placer->objectSnapCurrentRotaion, 90.0f);

  // The placer turns a face-me ghost by itself: a step there would drop what can be redone.
  placer->SetRotaionMode(BuildSystem::RotationMode::facePlacer);
  Frames(5);
  EXPECT_NE(placer->objectSnapCurrentRotaion, 90.0f);
  EXPECT_TRUE(history->CanRedo());
}

}  // namespace
}  // namespace building_test
