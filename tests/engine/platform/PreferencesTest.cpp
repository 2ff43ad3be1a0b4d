/*
 * Runs the stored preferences through whole game runs that share a temporary folder: what one
 * GameRun sets, the next must read. Values are held in memory with a mark for unsaved changes and
 * reach preferences.json on Save, on quit, at the end of a run, on loss of focus and when the app
 * goes to the background. The inner braces matter, since they end the first run before the second
 * opens the file. Damaged files and a write that fails check that neither the player's values nor
 * the old bytes are lost.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Faults.h"
#include "engine/platform/GameRun.h"
#include "engine/platform/PlatformServices.h"
#include "common/TestRuntime.h"

namespace engine::platform {
namespace {

using platform_test::FileSizeLimit;
using platform_test::GameRun;
using test_support::Slurp;
using test_support::Spit;
using test_support::TempFolder;

TEST(Preferences, ValuesSurviveARestart) {
  TempFolder dir;
  {
    GameRun run(dir.path());
    run.prefs().SetInt("npa", 1);
    run.prefs().SetInt("aniso", -16);
    run.prefs().SetFloat("volume", 0.1f);
    run.prefs().SetString("shadowRes", "VeryHigh");
    run.prefs().SetString("label", "Качество \"высокое\"\n");
    run.prefs().SetInt("gone", 5);
    // Set and deleted before anything is saved, so the key must not turn up in the next run.
    run.prefs().DeleteKey("gone");
    run.rt->Quit();
    EXPECT_EQ(run.errors(), 0);
  }
  GameRun next(dir.path());
  EXPECT_EQ(next.prefs().GetInt("npa", -1), 1);
  EXPECT_EQ(next.prefs().GetInt("aniso"), -16);
  // 0.1 has no exact binary form, so this exact comparison holds only if the file keeps enough
  // digits to restore the same float.
  EXPECT_EQ(next.prefs().GetFloat("volume"), 0.1f);
  EXPECT_EQ(next.prefs().GetString("shadowRes"), "VeryHigh");
  EXPECT_EQ(next.prefs().GetString("label"), "Качество \"высокое\"\n");
  EXPECT_FALSE(next.prefs().HasKey("gone"));
  EXPECT_EQ(next.errors(), 0);
}

TEST(Preferences, ARunThatEndsWithoutAQuitKeepsItsValues) {
  TempFolder dir;
  {
    GameRun run(dir.path());
    run.prefs().SetInt("HiddenButton", 2);
  }
  GameRun next(dir.path());
  EXPECT_EQ(next.prefs().GetInt("HiddenButton"), 2);
  EXPECT_EQ(next.errors(), 0);
}

TEST(Preferences, MissingKeysAndOtherTypesReadAsTheDefault) {
  TempFolder dir;
  GameRun run(dir.path());
  Preferences& p = run.prefs();
  EXPECT_FALSE(p.HasKey("npa"));
  EXPECT_EQ(p.GetInt("npa", -1), -1);
  EXPECT_EQ(p.GetInt("HiddenButton"), 0);
  EXPECT_EQ(p.GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(p.GetString("shadowQuality", "All"), "All");
  EXPECT_EQ(p.GetString("shadowQuality"), "");

  p.SetInt("red", 2);
  p.SetString("name", "x");
  // Reads do not convert between types: the stored int 2 gives the default 7.0 here, not 2.0.
  EXPECT_EQ(p.GetFloat("red", 7.0f), 7.0f);
  EXPECT_EQ(p.GetString("red", "none"), "none");
  EXPECT_EQ(p.GetInt("name", 3), 3);
  // A key stored again under another type takes the new type.
  p.SetFloat("red", 1.5f);
  EXPECT_EQ(p.GetInt("red", 9), 9);
  EXPECT_EQ(p.GetFloat("red"), 1.5f);

  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("red"));
  EXPECT_FALSE(p.HasKey("name"));
}

TEST(Preferences, DeleteAllIsWrittenToo) {
  TempFolder dir;
  {
    GameRun run(dir.path());
    run.prefs().SetInt("red", 2);
    // Puts red into the file first. Otherwise there would be nothing to remove, and the test would
    // pass even if DeleteAll never reached the file.
    run.prefs().Save();
    run.prefs().DeleteAll();
    run.rt->Quit();
  }
  GameRun next(dir.path());
  EXPECT_FALSE(next.prefs().HasKey("red"));
}

TEST(Preferences, FocusLossAndBackgroundSaveWithoutQuit) {
  TempFolder dir;
  GameRun run(dir.path());
  const std::string file = dir / "preferences.json";
  run.prefs().SetInt("li", 2);
  EXPECT_TRUE(run.prefs().unsavedChanges());
  run.rt->NotifyFocus(false);
  EXPECT_FALSE(run.prefs().unsavedChanges());
  EXPECT_NE(Slurp(file).find("\"li\""), std::string::npos);

  // The phone sends the app to the background: SDL's event watch saves before returning.
  run.prefs().SetInt("bla", 2);
  SDL_Event e {};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  // SDL runs event watches inside SDL_PushEvent, on the calling thread, so the save is done when
  // it returns and no tick is needed.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  EXPECT_FALSE(run.prefs().unsavedChanges());
  EXPECT_NE(Slurp(file).find("\"bla\""), std::string::npos);
  // The pushed event is still queued, and SDL's queue is shared by the whole process; left there,
  // it could reach a later test's game.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(Preferences, CorruptFileIsReportedSetAsideAndDefaultsUsed) {
  // Each text is wrong in its own way, among them an int that is not whole, a value with two types
  // and version 0.
  const char* bad[] = {
      "",
      "{\"format\": \"preferences\", \"version\": 1, \"values\": {\"npa\": {\"int\": 0}",  // cut short
      "[1, 2, 3]",
      "{\"format\": \"preferences\", \"version\": 1, \"values\": {\"npa\": {\"int\": 0.5}}}",
      "{\"format\": \"preferences\", \"version\": 1, \"values\": {\"v\": {\"int\": 1, \"float\": 1}}}",
      "{\"format\": \"preferences\", \"version\": 0, \"values\": {}}",
      "{\"format\": 2, \"values\": {}}",  // once an uncaught exception: a format that is not a text
  };
  for (const char* bytes : bad) {
    SCOPED_TRACE(bytes);
    TempFolder dir;
    Spit(dir / "preferences.json", bytes);
    {
      GameRun run(dir.path());
      EXPECT_EQ(run.errors(), 1);
      EXPECT_EQ(run.prefs().GetInt("npa", -1), -1);
      // Stores 0 while the reads use -1 as the default, so the 0 found by the next run can only
      // have come from the new file.
      run.prefs().SetInt("npa", 0);
      run.rt->Quit();
    }
    auto kept = dir.Names("preferences.json.corrupt-");
    ASSERT_EQ(kept.size(), 1u);
    // The damaged file is kept byte for byte under its new name, so nothing in it is lost when the
    // new file is written.
    EXPECT_EQ(Slurp(dir / kept[0]), bytes);
    GameRun next(dir.path());
    EXPECT_EQ(next.errors(), 0);
    EXPECT_EQ(next.prefs().GetInt("npa", -1), 0);
  }
}

TEST(Preferences, FailedSaveKeepsTheFileAndTheValues) {
  TempFolder dir;
  GameRun run(dir.path());
  const std::string file = dir / "preferences.json";
  run.prefs().SetString("shadowRes", "Low");
  ASSERT_TRUE(run.prefs().Save());
  const std::string before = Slurp(file);

  run.prefs().SetString("shadowRes", std::string(4096, 'H'));
  {
    // Caps files at the size of the old one. The 4096 letters cannot fit, so the write fails; the
    // cap ends with this block.
    FileSizeLimit full(before.size());
    EXPECT_FALSE(run.prefs().Save());
  }
  EXPECT_EQ(run.errors(), 1);
  // The old bytes survive only if the new content is not written straight over them.
  EXPECT_EQ(Slurp(file), before);
  EXPECT_EQ(run.prefs().GetString("shadowRes"), std::string(4096, 'H'));
  // The mark must stay set after a failure, or later saves could take the values as already
  // written.
  EXPECT_TRUE(run.prefs().unsavedChanges());

  // Room again: the next save writes what the player chose.
  EXPECT_TRUE(run.prefs().Save());
  EXPECT_NE(Slurp(file).find(std::string(4096, 'H')), std::string::npos);
}

}  // namespace
}  // namespace engine::platform
