#pragma once
// The game as its own host runs it, headless: every component type, every service, the shipped
// content and a captured log. The scene tests that play a shipped scene end to end start here.
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "common/TestRuntime.h"
#include <string>

#include "common/Vector.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"

namespace game_host_test {

class GameHostTest : public ::testing::Test {
 protected:
  GameHostTest() : rt(test_support::CapturedLog()) {
    app::RegisterAllTypes(rt.types());
    app::InstallServices(rt, app::HostMode::Headless);
  }

  // Where the control of that name stands, in input pixels (origin bottom left), as the last
  // layout pass put it: the point a finger or the mouse presses.
  common::Vector2 ControlAt(const std::string& name) {
    for (engine::SceneObject* o : rt.AllObjects()) {
      if (o->isPrototype() || o->name() != name) continue;
      if (auto* layout = o->GetComponent<engine::ui::RectLayout>()) {
        const engine::ui::ScreenRect r = layout->screenRect();
        const float height = static_cast<float>(engine::render::RendererOf(rt).screen().height());
        return {r.x + r.width * 0.5f, height - (r.y + r.height * 0.5f)};
      }
    }
    ADD_FAILURE() << "no control named " << name;
    return {};
  }

  engine::Runtime rt;
};

}  // namespace game_host_test
