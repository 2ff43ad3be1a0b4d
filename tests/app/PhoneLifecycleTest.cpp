// What a phone does to the game, through the game's own host: its files (recordings too) live in
// the platform's data folder, and the way to the background keeps the preferences and the
// profile on disk, since a backgrounded game may be killed without a quit.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"

namespace {

namespace fs = std::filesystem;

class PhoneLifecycleTest : public ::testing::Test {
 protected:
  PhoneLifecycleTest() {
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog());
    app::RegisterAllTypes(rt_->types());
    app::InstallServices(*rt_, app::HostMode::Game, folder_.path(), /*draw=*/false);
    platform_ = rt_->Service<engine::platform::PlatformServices>();
  }
  ~PhoneLifecycleTest() override { rt_.reset(); }

  // Declared first, so the game (which writes into it at the end) is gone before it is removed.
  test_support::TempFolder folder_;
  std::unique_ptr<engine::Runtime> rt_;
  engine::platform::PlatformServices* platform_ = nullptr;
};

TEST_F(PhoneLifecycleTest, RecordingsGoToTheDataFolder) {
  auto* input = rt_->Service<engine::input::Input>();
  ASSERT_NE(input, nullptr);
  ASSERT_FALSE(platform_->dataFolder().empty());
  EXPECT_EQ(input->recordingFolder(), platform_->dataFolder());
}

TEST_F(PhoneLifecycleTest, TheWayToTheBackgroundWritesPreferencesAndProfile) {
  ASSERT_TRUE(platform_->saveStore().Initialise("Profile.bin"));
  platform_->saveStore().SetInt("level", 3);
  platform_->preferences().SetInt("npa", 1);
  rt_->Tick(1.0f / 60.0f);
  ASSERT_FALSE(fs::exists(folder_ / "Profile.bin"));
  ASSERT_FALSE(fs::exists(folder_ / "preferences.json"));

  // The order a phone sends: the focus goes, then the app is on its way to the background.
  rt_->NotifyFocus(false);
  EXPECT_TRUE(fs::exists(folder_ / "Profile.bin"));
  platform_->preferences().SetInt("npa", 0);  // changed between the two, as from another thread
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&e);
  engine::platform::Preferences stored(rt_->log());
  stored.Open(folder_ / "preferences.json");
  EXPECT_EQ(stored.GetInt("npa", -1), 0);
  EXPECT_EQ(rt_->log().CountLevel(common::LogLevel::Error), 0);

  // What a fresh start (after the system killed the game) reads back.
  engine::platform::SaveStore again(rt_->log(), folder_.path());
  ASSERT_TRUE(again.Initialise("Profile.bin"));
  EXPECT_EQ(again.GetInt("level"), 3);
}

}  // namespace
