#pragma once
// The platform service as the tests that store player files install it: on a data folder of the
// test's own (a TempFolder, or one that outlives a runtime for restarts), and deaf to the window's
// app events, which a test sends itself when it means to.
#include <string>
#include <utility>

#include "engine/platform/PlatformServices.h"

namespace test_support {

inline engine::platform::PlatformOptions OnDataFolder(std::string folder) {
  engine::platform::PlatformOptions o;
  o.dataFolder = std::move(folder);
  o.watchAppEvents = false;
  return o;
}

}  // namespace test_support
