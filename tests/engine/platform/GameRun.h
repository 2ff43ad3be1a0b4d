#pragma once
// One run of the game on a data folder that outlives it: a runtime with the platform service,
// reading the game's real content folder.
#include <functional>
#include <memory>
#include <string>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"

namespace platform_test {

struct GameRun {
  explicit GameRun(const std::string& folder,
                   const std::function<void(engine::platform::PlatformOptions&)>& adjust = {}) {
    rt = std::make_unique<engine::Runtime>(test_support::CapturedLog());
    engine::platform::PlatformOptions options;
    options.dataFolder = folder;
    if (adjust) adjust(options);
    platform = &engine::platform::InstallPlatform(*rt, std::move(options));
    rt->Tick(1.0f / 60.0f);
  }
  engine::platform::Preferences& prefs() { return platform->preferences(); }
  engine::platform::SaveStore& store() { return platform->saveStore(); }
  int errors() const { return rt->log().CountLevel(common::LogLevel::Error); }
  int warnings() const { return rt->log().CountLevel(common::LogLevel::Warning); }

  std::unique_ptr<engine::Runtime> rt;
  engine::platform::PlatformServices* platform = nullptr;
};

}  // namespace platform_test
