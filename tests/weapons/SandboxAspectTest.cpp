// The Sandbox's throws at the phone's and the tablet's shape: the same press throws the same
// ball the same way, whatever the screen's proportions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameHostFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"

namespace game_test {
namespace {

using common::Vector2;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;

constexpr float kFrame = 1.0f / 60.0f;

class SandboxAspectTest : public game_host_test::GameHostTest {};

// The big-ball button at the phone's and at the tablet's shape throws one big ball (the press
// is not also a tap in the view) along the same path. Against the frozen first wall it leaves
// every brick standing at both shapes: its burst has the small ball's reach of 2 from its
// centre, less than its own radius of 2.5, so it frees nothing it merely touches.
TEST_F(SandboxAspectTest, TheBigBallFliesTheSamePathAtEveryShape) {
  struct Shape {
    const char* what;
    int width, height;
  };
  const Shape shapes[] = {{"20:9", 2400, 1080}, {"4:3", 1600, 1200}};
  std::vector<std::vector<Vector3>> paths;
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
    if (SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
    engine::render::RendererOf(rt).screen().SetResolution(s.width, s.height, false);
    // Nothing here is looked at: drawing would only cost time.
    engine::render::Camera::main(rt)->SetEnabled(false);
    for (auto* light : rt.FindObjectsOfType<engine::render::Light>()) light->SetEnabled(false);
    rt.Tick(0.0f);  // a layout pass, so the button stands where the player sees it
    const Vector2 button = ControlAt("Big ball");
    // The bricks freeze about three seconds in; the press comes at 3.5 s.
    engine::input::ReplayScript script;
    script.events.push_back({210, -1, false, InputEvent::TouchDown(0, button)});
    script.events.push_back({212, -1, false, InputEvent::TouchUp(0, button)});
    ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
    std::map<SceneObject*, Vector3> wall;
    for (SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name().rfind("First wall ", 0) == 0) wall[o] = o->transform().position();
    ASSERT_GT(wall.size(), 40u);
    std::vector<Vector3> path;
    for (int f = 0; f < 380 && path.size() < 120; ++f) {
      rt.Tick(kFrame);
      std::vector<SceneObject*> balls;
      for (SceneObject* o : rt.AllObjects())
        if (!o->isPrototype() && o->name() == "Sphere") balls.push_back(o);
      ASSERT_LE(balls.size(), 1u) << "the press threw more than one ball";
      if (balls.empty()) continue;
      ASSERT_EQ(balls[0]->transform().localScale().x, 5.0f) << "the button threw a small ball";
      path.push_back(balls[0]->transform().position());
    }
    ASSERT_EQ(path.size(), 120u) << "the button threw nothing";
    int moved = 0;
    for (const auto& [o, at] : wall) moved += (o->transform().position() - at).Magnitude() > 0.1f ? 1 : 0;
    EXPECT_EQ(moved, 0);
    paths.push_back(path);
  }
  for (std::size_t i = 0; i < paths[0].size(); i += 10)
    EXPECT_LT((paths[0][i] - paths[1][i]).Magnitude(), 1e-3f) << "frame " << i << " of the flight";
}

}  // namespace
}  // namespace game_test
