// A writer killed at any moment must leave a file that loads as one of the states it wrote:
// a child process saves in a tight loop and is killed with SIGKILL, over and over, and after each
// kill the file on disk is loaded and checked. Half the kills come after a random delay, so they
// land anywhere (starting up, between writes, inside one); the other half are made certain to
// land inside a write, since how many random kills do depends on how fast the machine runs
// the writer (under an emulator few of them did).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "common/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SaveStore.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using test_support::Slurp;
using test_support::TempFolder;

constexpr int kRounds = 120;

common::Log SilentLog() {
  common::Log log;
  log.SetEcho(false);
  return log;
}

struct KillStats {
  int rounds = 0;
  int killedMidWrite = 0;  // a temporary file was left behind
};

// Runs `writeForever` in a child, kills it, and asks `check` about the file, kRounds times.
constexpr const char* kPlantedLeftover = ".tmp-PLANTD";

// The temporary files that writes of `file` made (not the ones planted below).
std::set<std::string> WriteTemporaries(const std::string& file) {
  const std::filesystem::path p(file);
  const std::string prefix = p.filename().string() + ".tmp-";
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && name != p.filename().string() + kPlantedLeftover && e.is_regular_file(ec) &&
        !e.is_symlink(ec))
      names.insert(name);
  }
  return names;
}

// A write was under way: a temporary exists that was not there before the writer started.
bool WriteWasUnderWay(const std::string& file, const std::set<std::string>& before) {
  for (const std::string& name : WriteTemporaries(file))
    if (!before.count(name)) return true;
  return false;
}

// Stops the writer while a temporary of a write of its own exists, one that was not there
// before it started (an earlier round's leftover does not count), so a kill that follows lands
// inside a write. The writer is let go again whenever it finished the write before it stopped.
bool FreezeInsideAWrite(pid_t child, const std::string& file, const std::set<std::string>& before) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto fresh = [&] { return WriteWasUnderWay(file, before); };
  while (std::chrono::steady_clock::now() < deadline) {
    if (!fresh()) {
      std::this_thread::yield();
      continue;
    }
    int status = 0;
    if (::kill(child, SIGSTOP) != 0 || ::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status))
      return false;
    if (fresh()) return true;
    ::kill(child, SIGCONT);
  }
  return false;
}

// Before every round a link waits at the old fixed temporary name, pointing at a file the
// writer must never touch, and a leftover of an earlier killed write lies beside the file.
KillStats KillWriterRepeatedly(const std::string& file, const std::function<void()>& writeForever,
                               const std::function<void(int round)>& check) {
  const std::string victim = std::filesystem::path(file).parent_path() / "victim.txt";
  test_support::Spit(victim, "untouched");
  KillStats stats;
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delayMicros(0, 4000);
  for (int round = 0; round < kRounds; ++round) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(file + ".tmp", ec)) std::filesystem::create_symlink(victim, file + ".tmp");
    test_support::Spit(file + kPlantedLeftover, "half of an old write");
    const std::set<std::string> leftovers = WriteTemporaries(file);
    pid_t child = ::fork();
    if (child == 0) {
      writeForever();
      ::_exit(0);
    }
    EXPECT_GT(child, 0);
    if (child <= 0) break;
    if (round % 2 == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    } else {
      EXPECT_TRUE(FreezeInsideAWrite(child, file, leftovers))
          << "round " << round << ": the writer was never caught inside a write";
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++stats.rounds;
    if (WriteWasUnderWay(file, leftovers)) ++stats.killedMidWrite;
    EXPECT_EQ(test_support::Slurp(victim), "untouched") << "round " << round;
    check(round);
    if (::testing::Test::HasFailure()) break;
  }
  return stats;
}

DataState StateOf(int items, const std::string& tag) {
  DataState s;
  for (int i = 0; i < items; ++i) s.AddItem(SaveData("key" + std::to_string(i), tag + std::string(40, 'v')));
  return s;
}

TEST(Atomicity, SaveStoreKilledMidWriteLeavesTheOldOrTheNewState) {
  TempFolder dir;
  const std::string file = dir / "Profile.bin";
  const DataState big = StateOf(600, "big");
  const DataState small = StateOf(7, "small");
  {
    common::Log log = SilentLog();
    SaveStore first(log, dir.path());
    first.Initialise("Profile.bin");
    first.state() = big;
    ASSERT_TRUE(first.Save());
  }
  KillStats stats = KillWriterRepeatedly(
      file,
      [&] {
        common::Log log = SilentLog();
        SaveStore store(log, dir.path());
        store.Initialise("Profile.bin");
        for (int i = 0;; ++i) {
          store.state() = (i % 2 == 0) ? small : big;
          store.Save();
        }
      },
      [&](int round) {
        std::string why;
        auto loaded = DecodeDataState(Slurp(file), why);
        ASSERT_TRUE(loaded) << "round " << round << ": " << why;
        EXPECT_TRUE(*loaded == big || *loaded == small) << "round " << round;
      });
  EXPECT_EQ(stats.rounds, kRounds);
  // The kills really landed inside writes, not only between them: every other one at least.
  EXPECT_GE(stats.killedMidWrite, kRounds / 2);
  RecordProperty("killedMidWrite", stats.killedMidWrite);

  // A temporary left by a killed writer does not stand in the way of the next run.
  common::Log log = test_support::QuietLog();
  SaveStore next(log, dir.path());
  next.Initialise("Profile.bin");
  EXPECT_TRUE(next.state() == big || next.state() == small);
  EXPECT_TRUE(next.Save());
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_FALSE(test_support::HasTemporary(file));
}

TEST(Atomicity, PreferencesKilledMidWriteLeaveTheOldOrTheNewValues) {
  TempFolder dir;
  const std::string file = dir / "preferences.json";
  auto fill = [](Preferences& p, int generation) {
    for (int i = 0; i < 300; ++i) p.SetInt("key" + std::to_string(i), generation);
    p.SetString("generation", std::string(static_cast<std::size_t>(generation) * 500 + 1, 'g'));
  };
  {
    common::Log log = SilentLog();
    Preferences first(log);
    first.Open(file);
    fill(first, 1);
    ASSERT_TRUE(first.Save());
  }
  KillWriterRepeatedly(
      file,
      [&] {
        common::Log log = SilentLog();
        Preferences p(log);
        p.Open(file);
        for (int i = 0;; ++i) {
          fill(p, i % 2 == 0 ? 2 : 1);
          p.Save();
        }
      },
      [&](int round) {
        common::Log log = test_support::QuietLog();
        Preferences p(log);
        p.Open(file);
        ASSERT_EQ(log.CountLevel(common::LogLevel::Error), 0) << "round " << round;
        int generation = p.GetInt("key0");
        ASSERT_TRUE(generation == 1 || generation == 2) << "round " << round;
        for (int i = 0; i < 300; ++i) ASSERT_EQ(p.GetInt("key" + std::to_string(i)), generation) << "round " << round;
        EXPECT_EQ(p.GetString("generation").size(), static_cast<std::size_t>(generation) * 500 + 1);
      });
  EXPECT_TRUE(dir.Names("preferences.json.corrupt-").empty());
}

}  // namespace
}  // namespace engine::platform
