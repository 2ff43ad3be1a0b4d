// Saved builds: the round trip through a slot file, the notifications a load raises, slots with
// bad entries or that do not parse, and a save that cannot be written.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/TestPlatform.h"
#include "engine/platform/Faults.h"
#include "building/BuildFixture.h"
#include "building/BuildHistory.h"
#include "building/BuildSlots.h"
#include "building/ObjectPlacer.h"
#include "engine/platform/PlatformServices.h"

namespace building_test {
namespace {

using BuildSystem::BuildHistory;
using BuildSystem::BuildSlots;
namespace fs = std::filesystem;

// The fixture joins a placer, a history and the slots on one builder and points saving at a
// temporary folder. Tests fill a slot through Save or write its JSON by hand, load it, and compare
// the history, the live objects, the slot message and the file on disk. The history is the link
// between the parts: it lists what was placed, and loaded objects show up in it again.
class SlotsTest : public BuildFixture {
 protected:
  void SetUp() override {
    // Done before the slots component is added, so saves go to the temporary folder that the
    // helpers below read and write.
    engine::platform::InstallPlatform(rt, test_support::OnDataFolder(dataDir));
    Ground();
    cam = DownCamera();
    placer = Placer();
    history = builder->AddComponent<BuildHistory>();
    slots = builder->AddComponent<BuildSlots>();
    crate = BoxItem("Crate", {1, 1, 1}, {0, 0.5f, 0});
    post = BoxItem("Post", {0.5f, 2, 0.5f}, {0, 0, 0});
    slots->catalogue = std::make_shared<BuildSystem::BuildItemContainer>();
    // A slot entry names its template, and the load looks it up here; a name outside this list
    // makes the entry a bad one.
    slots->catalogue->items = {crate, post};
    placer->objectToPlace = crate;
    Frames(1);
  }

  // Has to match the place where BuildSlots keeps its files, since the tests read and write them
  // behind its back.
  std::string SlotFile(const std::string& name) const { return dataDir + "/builds/" + name + ".json"; }
  // Creates the folder itself because a test may write a slot before any Save. The stream is a
  // temporary, so the file is flushed and closed by the end of the statement, before a Load reads
  // it.
  void WriteSlot(const std::string& name, const std::string& text) {
    fs::create_directories(dataDir + "/builds");
    std::ofstream(SlotFile(name)) << text;
  }
  // A file that cannot be opened reads as an empty string.
  std::string ReadSlot(const std::string& name) const {
    std::ifstream f(SlotFile(name));
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Keeps the order in which the errors were raised, which the checks by index depend on.
  std::vector<std::string> ErrorsWith(const std::string& part) {
    std::vector<std::string> out;
    for (const auto& e : Errors())
      if (e.find(part) != std::string::npos) out.push_back(e);
    return out;
  }

  test_support::TempFolder data;
  // Initialised from data, so it has to stay declared after it: members are initialised in
  // declaration order.
  const std::string dataDir{data.path()};
  engine::render::Camera* cam = nullptr;
  BuildSystem::ObjectPlacer* placer = nullptr;
  BuildHistory* history = nullptr;
  BuildSlots* slots = nullptr;
  std::shared_ptr<BuildSystem::BuildItem> crate, post;
};

TEST_F(SlotsTest, SaveClearLoadGivesTheSameItemsAtTheSamePoses) {
  placer->Toggle(true);
  const std::vector<std::pair<Vector3, std::shared_ptr<BuildSystem::BuildItem>>> plan = {
      {{0, 0, 0}, crate}, {{2.5f, 0, 1}, post}, {{-1.75f, 0, 3.25f}, crate}};
  for (const auto& [at, item] : plan) {
    placer->SetObjectToPlaceAndCreateGhost(item);
    placer->TurnNow();
    cam->transform().SetPosition(at + Vector3{0, 8, 0});
    // The camera has just moved, so frames run for the ghost to follow before PlaceNow puts the
    // item down.
    Frames(2);
    placer->PlaceNow();
    Frames(1);
  }
  std::vector<BuildSystem::PlacedObject> before = history->Placed();
  ASSERT_EQ(before.size(), 3u);
  // The poses are copied out because ClearAll destroys the objects. The items in before are shared
  // pointers and stay usable afterwards.
  std::vector<std::pair<Vector3, Quaternion>> poses;
  for (const auto& p : before) poses.push_back({p.object->transform().position(), p.object->transform().rotation()});

  ASSERT_TRUE(slots->Save("My Build"));
  EXPECT_EQ(slots->message(), "Saved \"My Build\"");
  history->ClearAll();
  Frames(1);
  EXPECT_EQ(CountLive("Crate") + CountLive("Post"), 0);

  const auto result = slots->Load("My Build");
  Frames(1);
  EXPECT_TRUE(result.read);
  EXPECT_EQ(result.loaded, 3);
  EXPECT_EQ(result.skipped, 0);
  const auto after = history->Placed();
  ASSERT_EQ(after.size(), 3u);
  // Comparing by index also checks that a load restores the objects in the order they were placed.
  for (std::size_t i = 0; i < after.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].item, before[i].item);
    EXPECT_EQ(after[i].object->name(), before[i].item->objectName);
    EXPECT_LT((after[i].object->transform().position() - poses[i].first).Magnitude(), 1e-5f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_GT(std::fabs(Quaternion::Dot(after[i].object->transform().rotation(), poses[i].second)), 1.0f - 1e-5f);
  }
  // The player's own item, ghost and placing state are as before the load.
  EXPECT_EQ(placer->objectToPlace, crate);
  EXPECT_TRUE(placer->canPlace);
  EXPECT_TRUE(placer->ghostObjInstance);
  EXPECT_TRUE(Errors().empty());

  const auto list = slots->List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "My Build");
  EXPECT_EQ(list[0].date.size(), 16u);  // "YYYY-MM-DD HH:MM"
  // The existing slot is not a numbered one, so the first number is still free.
  EXPECT_EQ(slots->FreeName(), "Build 1");
  EXPECT_TRUE(slots->Delete("My Build"));
  EXPECT_TRUE(slots->List().empty());
}

TEST_F(SlotsTest, ALoadPlacesThroughThePlacerWithItsNotificationsInOrder) {
  // The two entries use the two forms a rotation may take: three angles, or an object holding a
  // quaternion.
  WriteSlot("Two", R"({"objects": [
    {"template": "Crate", "position": [1, 0, 0], "rotation": [0, 90, 0]},
    {"template": "Post", "position": [3, 1, 0], "rotation": {"quaternion": [0, 0, 0, 1]}}]})");
  Record(*placer);  // placing is off and no ghost is out
  EXPECT_EQ(slots->Load("Two").loaded, 2);
  // Each placing gives "place", then "destroy" and "create" as the ghost is renewed. Changing the
  // item from crate to post adds a "destroy" and "create" pair in front of the second placing.
  EXPECT_EQ(events, (std::vector<std::string>{
                        "create", "place", "destroy", "create",             // the crate (the current item)
                        "destroy", "create", "place", "destroy", "create",  // the post
                        "destroy"}));                                       // placing was off: no ghost stays
  EXPECT_EQ(placer->objectToPlace, crate);
  Frames(1);
  EXPECT_FALSE(placer->ghostObjInstance);
  // Loaded placings are steps like any other: one undo takes the post away.
  history->Undo();
  Frames(1);
  EXPECT_EQ(CountLive("Post"), 0);
  EXPECT_EQ(CountLive("Crate"), 1);
}

TEST_F(SlotsTest, BadEntriesAreNamedOnceEachAndLeftOutAndTheFileIsKept) {
  // Entries 0 and 4 are good, and having no rotation does not make them bad. Entry 1 names an
  // unknown template, 1e39 in entry 2 is beyond the largest float (about 3.4e38), and a quaternion
  // of four zeros in entry 3 describes no rotation.
  const std::string text = R"({"objects": [
    {"template": "Crate", "position": [1, 0, 0]},
    {"template": "Nope", "position": [2, 0, 0]},
    {"template": "Post", "position": [3, 1e39, 0]},
    {"template": "Post", "position": [4, 0, 0], "rotation": {"quaternion": [0, 0, 0, 0]}},
    {"template": "Post", "position": [5, 0, 0]}]})";
  WriteSlot("Mixed", text);
  const auto result = slots->Load("Mixed");
  Frames(1);
  EXPECT_EQ(result.loaded, 2);
  EXPECT_EQ(result.skipped, 3);
  const auto errors = ErrorsWith("Build slot \"Mixed\"");
  ASSERT_EQ(errors.size(), 3u);
  // The index in the path counts from zero, so /objects/1 is the second entry.
  EXPECT_NE(errors[0].find("/objects/1/template"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("/objects/2/position"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("/objects/3/rotation"), std::string::npos) << errors[2];
  EXPECT_EQ(CountLive("Crate"), 1);
  EXPECT_EQ(CountLive("Post"), 1);
  EXPECT_NE(slots->message().find("3 left out"), std::string::npos) << slots->message();
  EXPECT_EQ(ReadSlot("Mixed"), text);

  // A file that does not parse loads nothing, keeps what was built and stays as it was.
  WriteSlot("Broken", "{\"objects\": [{\"template\": ");
  EXPECT_FALSE(slots->Load("Broken").read);
  Frames(1);
  EXPECT_EQ(ErrorsWith("Build slot \"Broken\": does not parse").size(), 1u);
  // The crate and the post from the "Mixed" slot are still there after the failed load.
  EXPECT_EQ(CountLive("Crate") + CountLive("Post"), 2);
  EXPECT_EQ(ReadSlot("Broken"), "{\"objects\": [{\"template\": ");
  // Saving over it is the player's choice.
  ASSERT_TRUE(slots->Save("Broken"));
  EXPECT_TRUE(slots->Load("Broken").read);
}

TEST_F(SlotsTest, ASaveThatCannotBeWrittenKeepsThePreviousSlotAndSaysSo) {
  placer->Toggle(true);
  placer->PlaceNow();
  Frames(1);
  ASSERT_TRUE(slots->Save("Keep"));
  const std::string previous = ReadSlot("Keep");
  placer->PlaceNow();
  Frames(2);
  {
    // A full storage: no file may grow past a few bytes while the save runs.
    platform_test::FileSizeLimit full(16);
    EXPECT_FALSE(slots->Save("Keep"));
  }
  EXPECT_EQ(ReadSlot("Keep"), previous);
  EXPECT_NE(slots->message().find("Could not save \"Keep\""), std::string::npos) << slots->message();

  // An empty name, path separators, a leading space and a control character are refused by both
  // Save and Load.
  for (const char* bad : {"", "../escape", "a/b", " lead", "x\n"}) {
    EXPECT_FALSE(slots->Save(bad)) << bad;
    EXPECT_FALSE(slots->Load(bad).read) << bad;
  }
  // "../escape" taken from the builds folder would land exactly here.
  EXPECT_FALSE(fs::exists(dataDir + "/escape.json"));
}

}  // namespace
}  // namespace building_test
