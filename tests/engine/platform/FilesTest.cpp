/*
 * Checks the file helpers on a real disk: atomic writes, whole-file reads, setting files aside,
 * the JSON layer above them, and the rule for data file names. Tests that touch the disk each make
 * their own folder and log, so exact folder listings and error counts hold. Failures are provoked
 * for real, with a file size limit, a missing folder or half-written JSON, and then judged by the
 * status, the log and what is left on disk.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "common/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Faults.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using platform_test::FileSizeLimit;
using test_support::QuietLog;
using test_support::Slurp;
using test_support::Spit;
using test_support::TempFolder;

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  TempFolder dir;
  common::Log log = QuietLog();
  const std::string path = dir / "notes.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "first", log));
  ASSERT_TRUE(WriteFileAtomic(path, "second, longer than the first", log));
  EXPECT_EQ(Slurp(path), "second, longer than the first");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});

  ReadResult r = ReadWholeFile(path);
  EXPECT_EQ(r.status, ReadStatus::Ok);
  EXPECT_EQ(r.bytes, "second, longer than the first");
  EXPECT_EQ(ReadWholeFile(dir / "absent.txt").status, ReadStatus::Missing);
  // A path that exists but is a folder reads as Failed, not Missing, so callers can tell it from a
  // file not yet made.
  EXPECT_EQ(ReadWholeFile(dir.path()).status, ReadStatus::Failed);
  EXPECT_TRUE(log.Entries().empty());
}

TEST(Files, FailedWriteKeepsThePreviousFile) {
  TempFolder dir;
  common::Log log = QuietLog();
  const std::string path = dir / "notes.txt";
  ASSERT_TRUE(WriteFileAtomic(path, "kept", log));
  {
    // The 100 bytes cannot fit under a limit of 8, so the write fails partway; the limit ends with
    // this block.
    FileSizeLimit full(8);
    EXPECT_FALSE(WriteFileAtomic(path, std::string(100, 'x'), log));
  }
  EXPECT_EQ(Slurp(path), "kept");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"notes.txt"});
  // Must stop the test on a mismatch, since back() on an empty list is undefined.
  ASSERT_EQ(log.CountLevel(common::LogLevel::Error), 1);
  EXPECT_NE(log.Entries().back().text.find(path), std::string::npos);

  // A folder that has gone away is a failure too, not a crash.
  log.Clear();
  EXPECT_FALSE(WriteFileAtomic(dir / "gone/notes.txt", "x", log));
  EXPECT_EQ(log.CountLevel(common::LogLevel::Error), 1);
}

TEST(Files, SetAsideNeverOverwritesAnEarlierOne) {
  TempFolder dir;
  common::Log log = QuietLog();
  Spit(dir / "a.json", "one");
  auto first = SetAside(dir / "a.json", log);
  // The same name is used again at once, so the second call has to find a different free name.
  Spit(dir / "a.json", "two");
  auto second = SetAside(dir / "a.json", log);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(Slurp(*first), "one");
  EXPECT_EQ(Slurp(*second), "two");
  EXPECT_EQ(ReadWholeFile(dir / "a.json").status, ReadStatus::Missing);
}

TEST(Files, CorruptJsonIsSetAsideAndReported) {
  TempFolder dir;
  common::Log log = QuietLog();
  Spit(dir / "settings.json", "{\"half\": ");
  nlohmann::json out;
  EXPECT_EQ(ReadJsonFile(dir / "settings.json", out, log), ReadStatus::Corrupt);
  EXPECT_EQ(log.CountLevel(common::LogLevel::Error), 1);
  auto kept = dir.Names("settings.json.corrupt-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Slurp(dir / kept[0]), "{\"half\": ");

  ASSERT_TRUE(WriteJsonFile(dir / "settings.json", {{"a", 1}}, log));
  EXPECT_EQ(ReadJsonFile(dir / "settings.json", out, log), ReadStatus::Ok);
  EXPECT_EQ(out["a"], 1);
  EXPECT_EQ(Slurp(dir / "settings.json"), "{\n    \"a\": 1\n}");
}

TEST(Files, DataFileNamesStayInsideTheFolder) {
  struct Case {
    const char* name;
    bool allowed;
  };
  // "..hidden" passes because its dots are part of a longer name, while "saves/../../x" goes down
  // one folder and up two, ending outside.
  const Case cases[] = {
      {"Profile.bin", true},      {"saves/slot1.bin", true}, {"gamesettings.json", true}, {"..hidden", true},
      {"", false},                {"/etc/passwd", false},    {"../outside", false},       {"saves/../../x", false},
      {"saves/", false},          {"..", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!RefuseDataFileName(c.name).has_value(), c.allowed) << c.name;
}

}  // namespace
}  // namespace engine::platform
