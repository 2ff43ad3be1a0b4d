// Undo, redo and saved constructions: builds and turns taken back and done again, the round
// trip through a slot file, and a slot entry that may not stand where it was saved.
#include <filesystem>
#include <fstream>

#include "common/TestPlatform.h"
#include "construction/ConstructionFixture.h"
#include "construction/ConstructionHistory.h"
#include "construction/ConstructionSlots.h"
#include "engine/platform/PlatformServices.h"

namespace construction_test {
namespace {

namespace fs = std::filesystem;
using construction::ConstructionHistory;
using construction::ConstructionSlots;

// Table's top lies at y = 1 (centre 0.5 plus half its height of 1), which is where the crown is
// built by hand at {6, 1, 0}. The history and slots components join the manager's own object, next
// to the builds they record.
class ConstructionSavesTest : public ConstructionFixture {
 protected:
  void SetUp() override {
    // Comes before the slots component is added, so slot files are written and read under the
    // temporary folder.
    engine::platform::InstallPlatform(rt, test_support::OnDataFolder(dataDir));
    table = Box("Table", "Table", {6, 0.5f, 0}, {2, 1, 2});
    history = manager->object().AddComponent<ConstructionHistory>();
    slots = manager->object().AddComponent<ConstructionSlots>();
    Frames(1);
  }
  // The player's way: a ghost, a tap where it goes, turns, Build.
  SceneObject* BuildByHand(const char* item, Vector3 at, int turns) {
    // The order matters: the tap and the turns act on the ghost, so it has to exist first, and
    // BuildGhost then builds it as it stands. Callers check the result for null before using it.
    manager->CreateGhostObject(item);
    Tap(Pixel(at));
    for (int i = 0; i < turns; ++i) Press("Rotate");
    SceneObject* built = manager->BuildGhost(manager->currentArea());
    Frames(1);
    return built;
  }
  test_support::TempFolder data;
  // Initialised from data, so it must stay declared after it; members are initialised in
  // declaration order.
  const std::string dataDir{data.path()};
  SceneObject* table = nullptr;
  ConstructionHistory* history = nullptr;
  ConstructionSlots* slots = nullptr;
};

TEST_F(ConstructionSavesTest, BuildsAndTurnsUndoAndRedoAndASlotComesBackAsSaved) {
  SceneObject* a = BuildByHand("table1", {-4, 0, 2}, 1);
  SceneObject* b = BuildByHand("crown", {6, 1, 0}, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Copied by value while the table still stands. The undo below takes it away, and a is not read
  // again after that.
  const Vector3 aPos = a->transform().position();
  const common::Quaternion aRot = a->transform().rotation();

  // A turn of the ghost under way is the first step back.
  manager->CreateGhostObject("table1");
  Press("Rotate");
  const common::Quaternion turned = Ghost()->transform().rotation();
  history->Undo();
  // The dot of two unit quaternions is the cosine of half the angle between them, and q and -q are
  // the same rotation, hence the absolute value. Below 0.99 means more than about 16 degrees
  // apart.
  EXPECT_LT(std::fabs(common::Quaternion::Dot(Ghost()->transform().rotation(), turned)), 0.99f);
  manager->CancelGhost();

  history->Undo();  // the crown
  Frames(1);
  EXPECT_EQ(history->Built().size(), 1u);
  history->Undo();  // the table
  Frames(1);
  EXPECT_TRUE(history->Built().empty());
  // Redo runs in build order, the reverse of the undos: the table returns as entry 0 and the crown
  // as entry 1.
  history->Redo();
  history->Redo();
  Frames(1);
  const auto back = history->Built();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_LT((back[0].object->transform().position() - aPos).Magnitude(), 1e-5f);
  EXPECT_GT(std::fabs(common::Quaternion::Dot(back[0].object->transform().rotation(), aRot)), 1.0f - 1e-5f);
  EXPECT_EQ(back[1].item, "crown");

  // Positions are copied out because ClearAll removes the objects that back points to; afterwards
  // only the item names in back are read.
  std::vector<Vector3> saved;
  for (const auto& entry : back) saved.push_back(entry.object->transform().position());
  ASSERT_TRUE(slots->Save("Shop"));
  history->ClearAll();
  Frames(1);
  const auto loaded = slots->Load("Shop");
  Frames(1);
  EXPECT_EQ(loaded.loaded, 2);
  const auto after = history->Built();
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].item, back[i].item);
    EXPECT_LT((after[i].object->transform().position() - saved[i]).Magnitude(), 1e-5f);
  }
  EXPECT_EQ(slots->List().size(), 1u);
}

TEST_F(ConstructionSavesTest, AnEntryThatMayNotStandThereOrNamesNothingIsNamedAndLeftOut) {
  // An ofstream creates the file but not its folder.
  fs::create_directories(dataDir + "/constructions");
  const std::string text = R"({"objects": [
    {"template": "table1", "position": [-4, 0.5, 2]},
    {"template": "crown", "position": [-8, 0.5, 2]},
    {"template": "ghost", "position": [0, 0.5, 0]}]})";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dataDir + "/constructions/Odd.json") << text;
  const auto r = slots->Load("Odd");
  // Only table1 loads. The crown at x = -8 is four units from that table and fourteen from the
  // fixture's own at x = 6.
  EXPECT_EQ(r.loaded, 1);
  EXPECT_EQ(r.skipped, 2);
  // The paths count from 0, so /objects/2 is the third entry.
  EXPECT_TRUE(Logged("Construction slot \"Odd\": /objects/2/template: \"ghost\" is not listed for building"));
  EXPECT_TRUE(Logged("Construction slot \"Odd\": /objects/1: it cannot be built where it stands"));
  std::ifstream f(dataDir + "/constructions/Odd.json");
  // Loading must leave the file as it was, skipped entries included.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), text);
}

}  // namespace
}  // namespace construction_test
