// The profile's owner: the store is opened when its object is created and written at quit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/TestPlatform.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "menus/MenuTypes.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::DataState;
using engine::platform::DecodeDataState;

// Runs the game against a temporary data folder to see when the SaveSystemSetup object of a scene
// opens, reads and writes the profile file. FirstScene writes the first scene's description, so it
// must come before Start, which builds a new runtime and loads that scene. Tests change the store,
// load another scene or quit, then decode the file itself with OnDisk rather than rely on the
// store in memory. Runs share nothing but the folder, and store_ is valid only until the next
// Start.
class SaveSystemSetupTest : public testing::Test {
 protected:
  SaveSystemSetupTest() {
    fs::create_directories(root_ / "data");
    tmp_.CopyShipped("config/game.json", "content/config/game.json");
    Write("content/scenes/build.json", R"({"scenes": ["First", "Second", "Plain"]})");
    Write("content/scenes/Plain.json", R"({"objects": [{"name": "Nothing to keep"}]})");
    Write("content/scenes/Second.json",
          R"({"objects": [{"name": "Late profile", "components": [
               {"type": "SaveSystemSetup", "fields": {"fileName": "Other.bin"}}]}]})");
  }
  ~SaveSystemSetupTest() override { rt_.reset(); }
  void Write(const std::string& rel, const std::string& text) { tmp_.Write(rel, text); }
  // The first scene holds the profile's owner, kept across loads or not.
  void FirstScene(bool keep) {
    Write("content/scenes/First.json",
          std::string(R"({"objects": [{"name": "Profile", "components": [
               {"type": "SaveSystemSetup", "fields": {"dontDestroyOnLoad": )") +
              (keep ? "true" : "false") + "}}]}]}");
  }
  // A new start of the game, in the first scene.
  void Start() {
    // The old runtime goes before the new one is made, so a value found after Start has come from
    // disk.
    rt_.reset();
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(tmp_ / "content"));
    // The types must be registered before the scene loads, since its JSON names SaveSystemSetup as
    // text.
    menus::RegisterMenuTypes(rt_->types());
    store_ = &engine::platform::InstallPlatform(*rt_, test_support::OnDataFolder(tmp_ / "data")).saveStore();
    ASSERT_TRUE(rt_->scenes().LoadNow("First"));
    rt_->Tick(1.0f / 60.0f);
  }
  std::optional<DataState> OnDisk(const std::string& name) const {
    std::ifstream in(root_ / "data" / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    return DecodeDataState(bytes, why);
  }
  int Errors() const { return rt_->log().CountLevel(common::LogLevel::Error); }

  // The order matters: root_ takes its path from tmp_, and members end in reverse, so the folder
  // outlives the runtime that writes into it.
  test_support::TempFolder tmp_;
  const fs::path root_{tmp_.path()};
  std::unique_ptr<engine::Runtime> rt_;
  engine::platform::SaveStore* store_ = nullptr;
};

TEST_F(SaveSystemSetupTest, FirstStartQuitCreatesAnEmptyProfileAndTheNextRunReadsItBack) {
  FirstScene(false);
  Start();
  EXPECT_EQ(store_->path(), (root_ / "data" / "Profile.bin").string());
  EXPECT_TRUE(store_->state().items.empty());
  // Opening the store creates no file; the quit below does, even with nothing to save.
  EXPECT_FALSE(OnDisk("Profile.bin"));
  rt_->Quit();
  auto first = OnDisk("Profile.bin");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->items.empty());

  Start();
  store_->SetString("coins", "12");
  rt_->Quit();
  Start();
  EXPECT_EQ(store_->GetString("coins"), "12");
  EXPECT_EQ(Errors(), 0);
}

TEST_F(SaveSystemSetupTest, ALaterOwnerWithAnotherFileChangesNothing) {
  // Kept across loads, so the first owner is still there when Second brings its own.
  FirstScene(true);
  Start();
  store_->SetString("level", "3");
  ASSERT_TRUE(rt_->scenes().LoadNow("Second"));
  rt_->Tick(1.0f / 60.0f);
  EXPECT_EQ(store_->path(), (root_ / "data" / "Profile.bin").string());
  EXPECT_EQ(store_->GetString("level"), "3");
  rt_->Quit();
  EXPECT_FALSE(fs::exists(root_ / "data" / "Other.bin"));
  ASSERT_TRUE(OnDisk("Profile.bin"));
  EXPECT_EQ(OnDisk("Profile.bin")->items.size(), 1u);
}

TEST_F(SaveSystemSetupTest, OnlyAKeptOwnerWritesAtAQuitInALaterScene) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    // Without this, the pass with false would find the file that the pass with true wrote.
    fs::remove(root_ / "data" / "Profile.bin");
    FirstScene(keep);
    Start();
    ASSERT_TRUE(rt_->scenes().LoadNow("Plain"));
    rt_->Tick(1.0f / 60.0f);
    EXPECT_EQ(rt_->Find("Profile") != nullptr, keep);
    rt_->Quit();
    // Without the flag the owner ended with its scene, and nothing else writes the store.
    EXPECT_EQ(fs::exists(root_ / "data" / "Profile.bin"), keep);
  }
}

}  // namespace
