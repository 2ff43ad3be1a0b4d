// Items and the catalogue: the validity check's messages, and loading from content files where
// a bad entry is reported once and left out while the others load.
#include <filesystem>
#include <fstream>

#include "building/BuildItem.h"
#include "building/BuildFixture.h"
#include "common/TestRuntime.h"

namespace building_test {
namespace {

using BuildSystem::BuildItem;

// Checks building items built in memory and items read from JSON. The in-memory tests set the
// fields by hand and compare the log. The file tests write templates, items and lists into a
// temporary content folder, load the list through a detached read context, and then look at the
// list, the context's error and the log. The last test runs the shipped list through a runtime of
// its own.
class CatalogueTest : public BuildFixture {};

// The flags say which fields get filled. Validity and messages are separate expectations: a
// missing ghost logs an error, yet the item still counts as valid.
struct ValidityCase {
  const char* what;
  bool name, picture, prefab, ghost;
  bool valid;
  std::vector<std::string> warnings, errors;
};

TEST_F(CatalogueTest, ItemCheckReportsTheFirstMissingReferenceAndKeepsNoState) {
  SceneObject* proto = BoxTemplate("T", {1, 1, 1}, {0, 0.5f, 0});
  // The third case lacks both picture and prefab but expects the picture's message alone, which
  // pins the order of the checks and the stop at the first failure.
  const std::vector<ValidityCase> cases = {
      {"complete", true, true, true, true, true, {}, {}},
      {"no name", false, true, true, true, true, {"Build Item name is null"}, {}},
      {"no picture, no prefab", true, false, false, true, false, {}, {"item: Crate has null UiPicture!"}},
      {"no prefab", true, true, false, true, false, {}, {"item: Crate has null Prefab!"}},
      {"no ghost", true, true, true, false, true, {}, {"item: Crate has no cached ghost please regenerate it"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BuildItem item;
    item.objectName = "Crate";
    item.Name = c.name ? "Wooden crate" : "";
    if (c.picture) item.UiPicture = std::make_shared<engine::render::Texture>();
    if (c.prefab) item.Prefab = proto;
    if (c.ghost) item.ghostCache = proto;
    // The second pass runs on the same item with a cleared log, so a check that reported once and
    // then stayed quiet would fail here.
    for (int twice = 0; twice < 2; ++twice) {
      rt.log().Clear();
      EXPECT_EQ(item.isValid(rt.log()), c.valid);
      std::vector<std::string> warnings, errors;
      // Whatever is not a warning lands in errors, so a stray info line would also break the
      // comparison.
      for (const auto& e : rt.log().Entries())
        (e.level == common::LogLevel::Warning ? warnings : errors).push_back(e.text);
      EXPECT_EQ(warnings, c.warnings);
      EXPECT_EQ(errors, c.errors);
    }
  }
}

TEST_F(CatalogueTest, ListIsValidWithAnyEntryEvenAnInvalidOne) {
  BuildSystem::BuildItemContainer list;
  EXPECT_FALSE(list.isValid());
  // A default item has no picture or prefab, so the list's check looks at the number of entries
  // and not into them.
  list.items.push_back(std::make_shared<BuildItem>());
  EXPECT_TRUE(list.isValid());
}

// The content folder comes first, so that it is there before the fixture's runtime reads it
// and is removed only after that runtime has gone.
struct CatalogueFolder {
  test_support::TempFolder content;
};

// Bases are constructed in the order written here and destroyed in reverse. As a member, the
// folder would come after BuildFixture, which needs its path.
class CatalogueFileTest : private CatalogueFolder, public BuildFixture {
 protected:
  CatalogueFileTest() : BuildFixture(content.path()) {}
  void Write(const std::string& rel, const std::string& text) const { content.Write(rel, text); }
};

TEST_F(CatalogueFileTest, BadEntriesAreReportedByFileAndEntryAndTheRestLoad) {
  Write("templates/Cube.json",
        R"({"name": "Cube", "components": [{"type": "MeshFilter", "fields": {"mesh": "primitive:Cube"}},
            {"type": "MeshRenderer"}]})");
  Write("build/items/Good.json", R"({"Name": "Good", "Prefab": "Cube", "ghostCache": "Cube"})");
  Write("build/items/Broken.json", R"({"Name": "Broken", )");
  // A ghost and a picture that cannot be found leave their fields unset, but the item itself still
  // loads.
  Write("build/items/NoGhost.json", R"({"Name": "No ghost", "Prefab": "Cube", "ghostCache": "NeverMade",
                                        "UiPicture": "textures/none.png"})");
  // Entries 1, 2 and 3 are cut-off JSON, a number and an absent file. Entries 0, 4 and 5 remain,
  // so the loaded list is Good, NoGhost, Good.
  Write("build/List.json", R"({"items": ["build/items/Good.json", "build/items/Broken.json", 7,
                                         "build/items/Missing.json", "build/items/NoGhost.json", "build/items/Good.json"]})");
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto list = BuildSystem::LoadBuildItemContainer(rt, "build/List.json", ctx);
  ASSERT_NE(list, nullptr) << ctx.error;
  ASSERT_EQ(list->items.size(), 3u);
  EXPECT_EQ(list->items[0], list->items[2]) << "an item listed twice is the same asset";
  EXPECT_EQ(list->items[0]->Name, "Good");
  EXPECT_TRUE(list->items[0]->Prefab);
  const auto& noGhost = *list->items[1];
  // The object name comes from the file name, NoGhost, and not from the Name field, which reads
  // "No ghost".
  EXPECT_EQ(noGhost.objectName, "NoGhost");
  EXPECT_TRUE(noGhost.Prefab);
  EXPECT_FALSE(noGhost.ghostCache);
  EXPECT_FALSE(noGhost.UiPicture) << "a picture that was never made stays unset";
  std::vector<std::string> errors;
  for (const auto& e : Errors())
    if (e.rfind("build/", 0) == 0) errors.push_back(e);  // the UI service misses its font here
  ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
  // The message gives the list's path, then the entry's zero-based place in it, then the item
  // file.
  EXPECT_NE(errors[0].find("build/List.json: /items/1: build/items/Broken.json"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("build/List.json: /items/2"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("build/List.json: /items/3: build/items/Missing.json"), std::string::npos) << errors[2];
}

TEST_F(CatalogueFileTest, ACatalogueThatDoesNotParseLeavesTheFieldUnsetWithOneError) {
  Write("build/Bad.json", "[1, 2");
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  EXPECT_EQ(BuildSystem::LoadBuildItemContainer(rt, "build/Bad.json", ctx), nullptr);
  EXPECT_NE(ctx.error.find("not valid JSON"), std::string::npos) << ctx.error;
  // Read as a selector's field, the scene still loads: the selector then names what is missing.
  rt.log().Clear();
  // Starts out set, so that the null check below proves that reading clears the field.
  auto list = std::make_shared<BuildSystem::BuildItemContainer>();
  engine::ReadContext field = engine::ReadContext::Detached(rt);
  // Reading returns true despite the bad file. The failure shows as a null pointer and a log
  // entry.
  EXPECT_TRUE(engine::FieldTraits<std::shared_ptr<BuildSystem::BuildItemContainer>>::Read("build/Bad.json", list, field));
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"build/Bad.json: not valid JSON"}));
}

// Every shipped item is complete: picture, object template and ghost, and the ghosts carry no
// collider, so the placing ray never meets a ghost.
TEST(ShippedCatalogueTest, EveryItemIsCompleteAndItsGhostHasNoCollider) {
  engine::Runtime rt(test_support::CapturedLog());
  engine::physics::RegisterPhysicsTypes(rt.types());
  engine::render::RegisterRenderTypes(rt.types());
  engine::render::InstallRenderer(rt, engine::render::RenderMode::Null);
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto list = BuildSystem::LoadBuildItemContainer(rt, "build/Catalogue.json", ctx);
  ASSERT_NE(list, nullptr) << ctx.error;
  EXPECT_GE(list->items.size(), 8u);
  for (const auto& item : list->items) {
    SCOPED_TRACE(item->objectName);
    // A missing name or ghost still returns true here. The counts at the end catch those, since
    // the check writes to the same log.
    EXPECT_TRUE(item->isValid(rt.log()));
    ASSERT_TRUE(item->ghostCache);
    EXPECT_TRUE(item->ghostCache->GetComponentsInChildren<engine::physics::Collider>(true).empty());
    EXPECT_NE(BuildSystem::ObjectPlacer::FindRenderer(*item->ghostCache), nullptr);
  }
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace building_test
