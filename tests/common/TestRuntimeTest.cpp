// The shared test helpers: every test that makes a folder relies on it going away again, and on
// the log searches counting what they say they count.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TestRuntime.h"

namespace {

TEST(TempFolder, IsFreshPerUseAndGoesWithEverythingInIt) {
  // Declared outside the block so the path can still be checked once both folders' destructors
  // have run.
  std::string kept;
  {
    test_support::TempFolder a, b;
    ASSERT_FALSE(a.path().empty());
    EXPECT_NE(a.path(), b.path()) << "two folders at once must not share a place";
    a.Write("scenes/deep/Level.json", "{}");
    a.Write("notes.txt", "one");
    a.Write("notes.txt", "two");
    EXPECT_EQ(a.Read("notes.txt"), "two") << "a write replaces, it does not append";
    EXPECT_EQ(a.Read("scenes/deep/Level.json"), "{}");
    // Names lists only the folder's direct entries, sorted, so deep/Level.json does not appear and
    // scenes does.
    EXPECT_EQ(a.Names(), (std::vector<std::string>{"notes.txt", "scenes"}));
    EXPECT_EQ(a.Names("sc"), std::vector<std::string>{"scenes"});
    kept = a.path();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TempFolder, CopiesShippedFilesByteForByte) {
  test_support::TempFolder a;
  // The second argument renames the target and its missing folders are made; without it, as in the
  // next call, the file keeps its relative path.
  a.CopyShipped("config/input.json", "content/config/input.json");
  a.CopyShipped("scenes/build.json");
  EXPECT_EQ(a.Read("content/config/input.json"),
            test_support::Slurp(test_support::ShippedContent() + "/config/input.json"));
  // Slurp gives an empty string for a file it cannot open, so text here shows that the copy exists
  // and has content.
  EXPECT_FALSE(a.Read("scenes/build.json").empty());
}

TEST(CapturedLog, SearchesCountOnlyTheirLevelAndFindParts) {
  common::Log log = test_support::QuietLog();
  log.Error("scenes/A.json: /objects/0: bad");
  log.Warning("scenes/A.json: /objects/1: odd");
  log.Error("scenes/B.json: /objects/0: bad");
  // Two entries name scenes/A.json, but one is a warning, so the error count is 1. The next check
  // matches at the end of the text, in both errors.
  EXPECT_EQ(test_support::CountWith(log, common::LogLevel::Error, "scenes/A.json"), 1);
  EXPECT_EQ(test_support::CountWith(log, common::LogLevel::Error, ": bad"), 2);
  EXPECT_EQ(test_support::CountWith(log, common::LogLevel::Info, "scenes"), 0);
  EXPECT_EQ(test_support::LogLines(log, common::LogLevel::Warning),
            std::vector<std::string>{"scenes/A.json: /objects/1: odd"});
}

}  // namespace
