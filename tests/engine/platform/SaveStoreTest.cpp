/*
 * Drives a save store through whole runs of the game and checks what ends up in memory, on disk
 * and in the log. Each run gets a data folder; a small component initialises the store from a file
 * there when it is created and saves the state when the run quits, so a second run on the same
 * folder reads what the first one wrote. Other tests use the store or the encode and decode
 * functions directly. The rule behind most cases is that bad names, damaged files and failed
 * writes are reported as errors and never cost existing data.
 */
#include <gtest/gtest.h>

#include "common/Log.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Faults.h"
#include "engine/platform/GameRun.h"
#include "engine/platform/SaveStore.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using platform_test::FileSizeLimit;
using platform_test::GameRun;
using test_support::Slurp;
using test_support::Spit;
using test_support::TempFolder;

// What the profile's owner in the game does: open the store when created, write it at quit.
class ProfileKeeper : public Component {
 public:
  explicit ProfileKeeper(std::string fileName) : fileName_(std::move(fileName)) {}
  void OnCreate() override { store().Initialise(fileName_); }
  void OnQuit() override { store().Save(); }

 private:
  // Looked up through the runtime on each call, so the component keeps no pointer of its own to
  // the store.
  SaveStore& store() { return runtime().Service<PlatformServices>()->saveStore(); }
  std::string fileName_;
};

// Holds the items an encoding could most easily mix up: null against empty text, a key outside
// ASCII, a value with a zero byte inside, and a key whose value is still null. The round-trip
// tests compare against a fresh call, so every call has to build an equal state.
DataState SampleState() {
  DataState s;
  s.AddItem(SaveData("level", "3"));
  s.AddItem(SaveData());  // both null
  s.AddItem(SaveData("", ""));
  // The explicit length 4 keeps the zero byte and the 0xff after it; built from the literal alone,
  // the string would end after "a".
  s.AddItem(SaveData("имя", std::string("a\0b\xff", 4)));
  SaveData onlyKey;
  onlyKey.SetKey("k");
  s.AddItem(onlyKey);
  return s;
}

TEST(SaveStore, FirstStartQuitWritesAnEmptyProfileThatLoadsAgain) {
  TempFolder dir;
  {
    GameRun run(dir.path());
    run.rt->CreateObject("Profile")->AddComponent<ProfileKeeper>("Profile.bin");
    EXPECT_TRUE(run.store().state().items.empty());
    EXPECT_EQ(run.store().path(), dir / "Profile.bin");
    run.rt->Quit();
    EXPECT_EQ(run.errors(), 0);
  }
  std::string why;
  // Decoded without a store, so this shows that the file itself holds a valid encoding of no items
  // and is not merely a zero-length file, which the decoder refuses.
  auto onDisk = DecodeDataState(Slurp(dir / "Profile.bin"), why);
  ASSERT_TRUE(onDisk) << why;
  EXPECT_TRUE(onDisk->items.empty());

  // Values set in one run are there in the next.
  {
    GameRun run(dir.path());
    run.rt->CreateObject("Profile")->AddComponent<ProfileKeeper>("Profile.bin");
    EXPECT_TRUE(run.store().state().items.empty());
    EXPECT_EQ(run.errors(), 0);
    // state() gives access to the live state, so the assignment replaces everything that Quit()
    // then saves.
    run.store().state() = SampleState();
    run.rt->Quit();
  }
  GameRun next(dir.path());
  next.rt->CreateObject("Profile")->AddComponent<ProfileKeeper>("Profile.bin");
  EXPECT_EQ(next.store().state(), SampleState());
}

TEST(SaveStore, FirstInitialisationWinsAndLaterNamesAreIgnored) {
  TempFolder dir;
  GameRun run(dir.path());
  run.rt->CreateObject("First")->AddComponent<ProfileKeeper>("Profile.bin");
  run.store().SetString("coins", "12");
  // A later scene brings a second owner with another name: same file, same state.
  run.rt->CreateObject("Second")->AddComponent<ProfileKeeper>("Other.bin");
  EXPECT_EQ(run.store().path(), dir / "Profile.bin");
  EXPECT_EQ(run.store().GetString("coins"), "12");
  run.rt->Quit();
  // With no prefix, Names() lists the whole folder, so an "Other.bin" or a leftover temporary
  // would fail here.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Profile.bin"}));
  EXPECT_EQ(run.errors(), 0);
}

TEST(SaveStore, NamesOutsideTheDataFolderAreRefused) {
  TempFolder dir;
  GameRun run(dir.path());
  SaveStore& store = run.store();
  // A refused name leaves the store uninitialised and logs one error, so a good name can still be
  // given afterwards. Once one has been accepted, even the same name again returns false.
  EXPECT_FALSE(store.Initialise("../Profile.bin"));
  EXPECT_FALSE(store.initialised());
  EXPECT_EQ(run.errors(), 1);
  EXPECT_TRUE(store.Initialise("Profile.bin"));
  EXPECT_FALSE(store.Initialise("Profile.bin"));
}

TEST(SaveStore, TypedValuesAreKeptAsText) {
  common::Log log = test_support::QuietLog();
  // Never initialised with a file name: setting, reading and deleting work on the state in memory.
  SaveStore store(log, "");
  store.SetInt("n", -42);
  store.SetFloat("f", 0.1);
  store.SetString("s", "x");
  store.SetString("n2", "12abc");
  EXPECT_EQ(store.GetInt("n"), -42);
  // Compared exactly, so the stored text must carry enough digits to give back the same number.
  EXPECT_EQ(store.GetFloat("f"), 0.1);
  EXPECT_EQ(store.GetString("s"), "x");
  EXPECT_EQ(store.GetInt("s"), std::nullopt);
  // The whole text has to be a number; "12abc" is not read as 12.
  EXPECT_EQ(store.GetInt("n2"), std::nullopt);
  EXPECT_EQ(store.GetString("missing"), std::nullopt);
  store.SetInt("n", 7);  // replaces, does not append
  EXPECT_EQ(store.state().items.size(), 4u);
  EXPECT_EQ(store.GetInt("n"), 7);
  store.DeleteKey("n");
  EXPECT_FALSE(store.HasKey("n"));
}

TEST(SaveStoreFormat, EveryTruncationAndEveryByteChangeIsDetected) {
  const std::string good = EncodeDataState(SampleState());
  std::string why;
  ASSERT_EQ(DecodeDataState(good, why), SampleState());
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(DecodeDataState(good.substr(0, n), why)) << "cut to " << n;
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    // Flipping one bit always gives a different byte, so no round of this loop tests the unchanged
    // data by accident.
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_FALSE(DecodeDataState(bad, why)) << "byte " << i;
  }
  // Bytes after a complete encoding are refused too, even a single zero.
  EXPECT_FALSE(DecodeDataState(good + '\0', why));
  EXPECT_EQ(DecodeDataState(EncodeDataState(DataState()), why), DataState());
}

TEST(SaveStore, CorruptProfileIsReportedSetAsideAndTheStoreStartsEmpty) {
  const std::string good = EncodeDataState(SampleState());
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 3)},
      {"empty", ""},
      {"altered", std::string(good).replace(20, 1, "#")},
      {"foreign", "{\"items\": []}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    Spit(dir / "Profile.bin", c.bytes);
    {
      GameRun run(dir.path());
      run.rt->CreateObject("Profile")->AddComponent<ProfileKeeper>("Profile.bin");
      EXPECT_EQ(run.errors(), 1);
      EXPECT_TRUE(run.store().state().items.empty());
      // Quitting saves the empty state under the original name, which is only harmless because the
      // damaged file has been moved aside by then.
      run.rt->Quit();
    }
    auto kept = dir.Names("Profile.bin.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    // The set-aside copy must match byte for byte, so that nothing of the player's data is lost by
    // the failed load.
    EXPECT_EQ(Slurp(dir / kept[0]), c.bytes);
    std::string why;
    EXPECT_EQ(DecodeDataState(Slurp(dir / "Profile.bin"), why), DataState());
  }
}

TEST(SaveStore, FailedWriteKeepsTheOldFileAndTheState) {
  TempFolder dir;
  GameRun run(dir.path());
  run.rt->CreateObject("Profile")->AddComponent<ProfileKeeper>("Profile.bin");
  run.store().SetString("a", "1");
  ASSERT_TRUE(run.store().Save());
  const std::string before = Slurp(dir / "Profile.bin");

  run.store().SetString("b", std::string(2000, 'x'));
  const DataState wanted = run.store().state();
  {
    // Leaves room for the old contents and 10 bytes more, while the new state carries a value of
    // 2000 bytes, so the write fails partway. The limit covers only this scope, and the last
    // Save() in the test runs without it.
    FileSizeLimit full(before.size() + 10);
    EXPECT_FALSE(run.store().Save());
  }
  EXPECT_EQ(run.errors(), 1);
  EXPECT_EQ(Slurp(dir / "Profile.bin"), before);
  EXPECT_EQ(run.store().state(), wanted);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Profile.bin"}));  // no temporary left behind
  EXPECT_TRUE(run.store().Save());
}

}  // namespace
}  // namespace engine::platform
