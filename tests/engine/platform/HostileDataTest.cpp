// What a hostile player or a broken disk may leave in the data folder: links where a save puts
// its temporary file, leftovers of killed saves, special files in place of the player's files,
// files of a newer game. Nothing is written through a link, nothing hangs, nothing the player
// saved is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Faults.h"
#include "engine/platform/Files.h"
#include "engine/platform/GameRun.h"
#include "engine/platform/SaveStore.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using platform_test::GameRun;
using test_support::QuietLog;
using test_support::Slurp;
using test_support::Spit;
using test_support::TempFolder;

std::string Header(uint32_t version) {
  std::string h = "SBSV";
  for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((version >> (8 * i)) & 0xFF));
  return h + std::string(8, '\0');
}

TEST(HostileData, ASaveNeverWritesThroughALinkAndLeavesAPrivateRegularFile) {
  TempFolder dir;
  common::Log log = QuietLog();
  const std::string path = dir / "notes.txt";
  const std::string victim = dir / "victim.txt";
  Spit(victim, "untouched");
  // Links where the old fixed temporary name was, and where a guess of a fresh one might be.
  std::filesystem::create_symlink(victim, path + ".tmp");
  std::filesystem::create_symlink(victim, path + ".tmp-AAAAAA");
  ::umask(0);  // even a careless umask leaves the player's file to the player
  const bool ok = WriteFileAtomic(path, "saved", log);
  ::umask(022);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Slurp(victim), "untouched");
  EXPECT_EQ(Slurp(path), "saved");
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);

  // A link planted as the file itself is replaced by the save, never followed.
  std::filesystem::remove(path);
  std::filesystem::create_symlink(victim, path);
  ASSERT_TRUE(WriteFileAtomic(path, "saved again", log));
  EXPECT_EQ(Slurp(victim), "untouched");
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_TRUE(log.Entries().empty());
}

TEST(HostileData, LeftoversOfKilledSavesAreRemovedAtStartAndOnlyThose) {
  TempFolder dir;
  Spit(dir / "victim.txt", "untouched");
  Spit(dir / "Profile.bin.tmp-x1Y2z3", "half a profile");
  Spit(dir / "preferences.json.tmp", "half");
  Spit(dir / "gamesettings.json.tmp-ABCDEF", "{");
  std::filesystem::create_symlink(dir / "victim.txt", dir / "gamesettings.json.tmp-QWERTY");
  Spit(dir / "notes.tmp.txt", "not ours");        // only looks alike
  Spit(dir / "Profile.bin.tmp-toolong1", "kept");  // not a name a save makes
  GameRun run(dir.path());
  EXPECT_EQ(run.errors(), 0);
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Info,
                                     "Removed 4 temporary file(s) left by an interrupted save"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Profile.bin.tmp-toolong1", "notes.tmp.txt", "victim.txt"}));
  EXPECT_EQ(Slurp(dir / "victim.txt"), "untouched");
}

TEST(HostileData, SpecialFilesInPlaceOfPlayerFilesNeitherHangNorFillMemory) {
  // Preferences that cannot be read are not written over (two lines: why, and that); a profile
  // that cannot be read is set aside (one line).
  for (auto [name, errors] : {std::pair{"preferences.json", 2}, std::pair{"Profile.bin", 1}}) {
    SCOPED_TRACE(name);
    TempFolder dir;
    std::filesystem::create_symlink("/dev/zero", dir / name);
    GameRun run(dir.path());
    run.store().Initialise("Profile.bin");
    EXPECT_EQ(run.errors(), errors);
    EXPECT_TRUE(run.store().state().items.empty());
    EXPECT_EQ(run.prefs().GetInt("npa", -1), -1);
  }
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "preferences.json").c_str(), 0600), 0);
  GameRun run(dir.path());
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Error,
                                     "Could not read \"" + (dir / "preferences.json") + "\": not a regular file"));
}

TEST(HostileData, ANewerProfileIsKeptAndNeverWrittenOver) {
  TempFolder dir;
  const std::string newer = Header(2) + "progress of a later game";
  Spit(dir / "Profile.bin", newer);
  {
    GameRun run(dir.path());
    ASSERT_TRUE(run.store().Initialise("Profile.bin"));
    EXPECT_EQ(run.errors(), 0);
    EXPECT_EQ(run.warnings(), 1);
    EXPECT_TRUE(run.rt->log().Contains(
        common::LogLevel::Warning,
        "Profile \"" + (dir / "Profile.bin") + "\" was saved by a newer version of the game (of a newer format (version 2)); "
        "it is kept as it is, and this run uses a fresh profile that is not saved"));
    // The run goes on with a fresh profile in memory; saving it writes nothing and says nothing more.
    run.store().SetInt("level", 4);
    EXPECT_FALSE(run.store().Save());
    EXPECT_EQ(run.store().GetInt("level"), 4);
    EXPECT_EQ(run.errors() + run.warnings(), 1);
  }
  EXPECT_EQ(Slurp(dir / "Profile.bin"), newer);
  EXPECT_EQ(dir.Names("Profile.bin.corrupt-").size(), 0u);
}

TEST(HostileData, ADamagedProfileIsNamedInPlainWords) {
  TempFolder dir;
  std::string bytes = EncodeDataState(DataState());
  bytes.back() ^= 1;
  Spit(dir / "Profile.bin", bytes);
  GameRun run(dir.path());
  run.store().Initialise("Profile.bin");
  auto kept = dir.Names("Profile.bin.corrupt-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Error,
                                     "Profile \"" + (dir / "Profile.bin") + "\" cannot be loaded (checksum mismatch); kept it as \"" +
                                         (dir / kept[0]) + "\" and started empty"));
}

TEST(HostileData, PreferencesOutOfRangeReadAsDefaultsAndANewerFileIsKept) {
  {
    TempFolder dir;
    Spit(dir / "preferences.json", R"({"format": "preferences", "version": 1, "values": {
          "npa": {"int": 4294967296}, "v": {"float": 1e300}, "red": {"int": 1}}})");
    GameRun run(dir.path());
    EXPECT_EQ(run.errors(), 0);
    EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Warning,
                                       "Preference \"npa\" holds 4294967296, out of range; it reads as its default"));
    EXPECT_TRUE(run.rt->log().Contains(common::LogLevel::Warning,
                                       "Preference \"v\" holds 1e+300, out of range; it reads as its default"));
    EXPECT_EQ(run.prefs().GetInt("npa", -1), -1);
    EXPECT_EQ(run.prefs().GetFloat("v", 0.5f), 0.5f);
    EXPECT_EQ(run.prefs().GetInt("red", 0), 1);
    // What is written back holds only what the game can read.
    ASSERT_TRUE(run.prefs().Save());
    EXPECT_EQ(Slurp(dir / "preferences.json").find("npa"), std::string::npos);
  }
  TempFolder dir;
  const std::string newer = R"({"format": "preferences", "version": 2, "values": {"npa": {"int": 1}}})";
  Spit(dir / "preferences.json", newer);
  {
    GameRun run(dir.path());
    EXPECT_EQ(run.errors(), 0);
    EXPECT_EQ(run.warnings(), 1);
    EXPECT_EQ(run.prefs().GetInt("npa", -1), -1);
    run.prefs().SetInt("npa", 0);
    EXPECT_FALSE(run.prefs().Save());
    EXPECT_EQ(run.errors(), 0);
  }
  EXPECT_EQ(Slurp(dir / "preferences.json"), newer);
}

TEST(HostileData, TheDesktopDataFolderIsPrivateToThePlayer) {
  TempFolder home;
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  // An earlier version, or the player, left it open to everyone.
  std::filesystem::create_directories(home / "Studio/Game");
  ::chmod((home / "Studio/Game").c_str(), 0777);
  common::Log log = QuietLog();
  const std::string folder = PlatformDataFolder("Studio", "Game", log);
  if (before) ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(folder, home / "Studio/Game");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(HostileData, AFailedSaveTellsThePlayerOnceAndTheGameGoesOn) {
  TempFolder dir;
  GameRun run(dir.path());
  run.store().Initialise("Profile.bin");
  run.store().SetString("level", std::string(4096, 'x'));
  run.prefs().SetString("shadowRes", std::string(4096, 'H'));
  {
    platform_test::FileSizeLimit full(16);  // the disk is full
    EXPECT_FALSE(run.store().Save());
    EXPECT_FALSE(run.prefs().Save());
    EXPECT_FALSE(run.platform->WriteDataFile("gamesettings.json", std::string(4096, ' ')));
  }
  EXPECT_EQ(run.errors(), 3);  // the log has each file and reason
  const std::string text = "Could not save your progress (is the storage full or read-only?). The game goes on.";
  EXPECT_EQ(run.platform->notices().Posted(), std::vector<std::string>{text});
  // Shown for a few seconds of real time, then gone; the game ticks on all the while.
  Notices& notices = run.platform->notices();
  EXPECT_EQ(notices.Current(10.0), text);
  EXPECT_EQ(notices.Current(10.0 + Notices::kShowSeconds - 0.1), text);
  EXPECT_EQ(notices.Current(10.0 + Notices::kShowSeconds), std::nullopt);
  run.rt->Tick(1.0f / 60.0f);
  // Room again: saves work, and nothing more is said.
  EXPECT_TRUE(run.store().Save());
  EXPECT_TRUE(run.prefs().Save());
  EXPECT_EQ(notices.Posted().size(), 1u);
}

TEST(HostileData, NoDataFolderAtAllIsToldToThePlayerToo) {
  TempFolder home;
  Spit(home / "not-a-folder", "x");
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string kept = before ? before : "";
  ::setenv("XDG_DATA_HOME", (home / "not-a-folder").c_str(), 1);  // SDL cannot make its folder here
  {
    GameRun run("");
    EXPECT_TRUE(run.platform->dataFolder().empty());
    run.prefs().SetInt("npa", 1);
    EXPECT_FALSE(run.prefs().Save());
    EXPECT_FALSE(run.platform->WriteDataFile("gamesettings.json", "{}"));
    EXPECT_EQ(run.platform->notices().Posted().size(), 1u);
  }
  if (before) ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace engine::platform
