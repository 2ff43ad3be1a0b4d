#pragma once
// The game as its own host runs it, headless: every component type, every service, the shipped
// content and a captured log. The scene tests that play a shipped scene end to end start here.
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"

namespace game_host_test {

class GameHostTest : public ::testing::Test {
 protected:
  GameHostTest() : rt(test_support::CapturedLog()) {
    app::RegisterAllTypes(rt.types());
    app::InstallServices(rt, app::HostMode::Headless);
  }

  engine::Runtime rt;
};

}  // namespace game_host_test
