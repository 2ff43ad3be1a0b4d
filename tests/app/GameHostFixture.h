#pragma once
// The game as its own host runs it, headless: every component type, every service, the shipped
// content and a captured log. The scene tests that play a shipped scene end to end start here.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/core/Runtime.h"

namespace game_host_test {

inline engine::RuntimeOptions ShippedContentOptions() {
  engine::RuntimeOptions o;
  const char* d = std::getenv("SANDBOX_CONTENT_DIR");
  o.contentDir = d ? d : "";
  o.echoLog = false;
  o.captureLog = true;
  return o;
}

class GameHostTest : public ::testing::Test {
 protected:
  GameHostTest() : rt(ShippedContentOptions()) {
    app::RegisterAllTypes(rt.types());
    app::InstallServices(rt, app::HostMode::Headless);
  }

  engine::Runtime rt;
};

}  // namespace game_host_test
