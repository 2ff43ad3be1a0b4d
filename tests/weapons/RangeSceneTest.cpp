// The shipped Range played as a player plays it, headless: each weapon fired once, chosen with
// the number keys or the weapon bar's buttons, the view turned with the mouse, the walk-up
// cannon reached on foot. Drawing is off but for the one captured frame, so the few hundred
// frames stay cheap.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/BulletHolePool.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"
#include "weapons/WeaponBar.h"

namespace game_test {
namespace {

using common::Vector2;
using common::Vector3;
using engine::SceneObject;
using engine::input::InputEvent;
using engine::input::Key;

constexpr float kFrame = 1.0f / 60.0f;

class RangeSceneTest : public game_host_test::GameHostTest {
 protected:
  RangeSceneTest() {
    input = rt.Service<engine::input::Input>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kFrame);
  }
  // Software drawing costs tens of milliseconds a frame: the camera and lights are off but
  // for the captured frame.
  void Look(bool on) {
    camera->SetEnabled(on);
    for (auto* light : rt.FindObjectsOfType<engine::render::Light>()) light->SetEnabled(on);
  }
  void Key(Key k, int hold = 1) {
    input->Queue(InputEvent::KeyDown(k));
    Frames(hold);
    input->Queue(InputEvent::KeyUp(k));
    Frames(1);
  }
  void Click() {
    input->Queue(InputEvent::ButtonDown(0));
    Frames(1);
    input->Queue(InputEvent::ButtonUp(0));
    Frames(1);
  }
  void Tap(Vector2 at) {
    input->Queue(InputEvent::TouchDown(0, at));
    Frames(1);
    input->Queue(InputEvent::TouchUp(0, at));
    Frames(1);
  }
  // Turns the view to look at `target`: the right mouse button held while the pointer moves.
  void TurnTo(Vector3 target) {
    const engine::Transform& view = camera->transform();
    const Vector3 d = target - view.position();
    const Vector3 f = view.forward();
    const float yaw = std::atan2(d.x, d.z) - std::atan2(f.x, f.z);
    const float pitch = std::atan2(d.y, std::hypot(d.x, d.z)) - std::atan2(f.y, std::hypot(f.x, f.z));
    const float perPixel = 0.2f * 3.14159265f / 180.0f;
    input->Queue(InputEvent::ButtonDown(1));
    Frames(1);
    input->Queue(InputEvent::PointerMove({640, 360}, {yaw / perPixel, pitch / perPixel}));
    Frames(1);
    input->Queue(InputEvent::ButtonUp(1));
    Frames(1);
  }
  Vector2 ControlAt(const std::string& name) {
    SceneObject* o = rt.Find(name);
    auto* layout = o ? o->GetComponent<engine::ui::RectLayout>() : nullptr;
    if (!layout) {
      ADD_FAILURE() << "no control named " << name;
      return {};
    }
    const engine::ui::ScreenRect r = layout->screenRect();
    const float height = static_cast<float>(engine::render::RendererOf(rt).screen().height());
    return {r.x + r.width * 0.5f, height - (r.y + r.height * 0.5f)};
  }
  int Count(const std::string& name) {
    int n = 0;
    for (SceneObject* o : rt.AllObjects()) n += !o->isPrototype() && o->name() == name ? 1 : 0;
    return n;
  }
  std::vector<SceneObject*> Prefixed(const std::string& prefix) {
    std::vector<SceneObject*> out;
    for (SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
  }
  float Fastest(const std::string& name) {
    float v = 0;
    for (SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name() == name)
        if (auto* b = o->GetComponent<engine::physics::RigidBody>()) v = std::max(v, b->speed());
    return v;
  }
  std::string Selected() {
    auto* bar = rt.FindObjectOfType<weapons::WeaponBar>();
    return bar && bar->current() ? bar->current()->name() : "";
  }

  engine::input::Input* input = nullptr;
  engine::render::Camera* camera = nullptr;
};

TEST_F(RangeSceneTest, EveryWeaponFiredOnceHasItsEffect) {
  ASSERT_TRUE(rt.scenes().LoadNow("Range"));
  if (SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
  camera = engine::render::Camera::main(rt);
  ASSERT_NE(camera, nullptr);
  Look(false);
  Frames(30);
  ASSERT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  std::map<SceneObject*, Vector3> wall;
  for (SceneObject* b : Prefixed("Front wall ")) wall[b] = b->transform().position();
  ASSERT_GT(wall.size(), 50u);
  const int barrels = static_cast<int>(Prefixed("Barrel ").size());
  ASSERT_EQ(barrels, 6);

  // 1: the crossbow, chosen at the start, fired by a tap on the view: an arrow at the wall, and
  // the crossbow plays its shot.
  EXPECT_EQ(Selected(), "Crossbow");
  auto* bow = rt.Find("Crossbow")->GetComponent<engine::anim::Animator>();
  ASSERT_NE(bow, nullptr);
  EXPECT_EQ(bow->currentStateName(), "Idle");
  Tap({900, 500});
  EXPECT_EQ(Count("Arrow"), 1);
  EXPECT_GT(Fastest("Arrow"), 60.0f);
  EXPECT_EQ(bow->currentStateName(), "Shoot");
  Frames(20);

  // 2: the free cannon fires from its own muzzle at every press.
  Key(Key::Alpha2);
  EXPECT_EQ(Selected(), "Cannon control");
  Click();
  EXPECT_EQ(Count("CannonBall"), 1);
  Frames(30);

  // 4 by the bar's button (touch), after slow motion from its button: the blaster's hit on the
  // barrels puts time back to normal and its blast zone breaks them.
  Tap(ControlAt("Weapon 4"));
  EXPECT_EQ(Selected(), "Blaster");
  EXPECT_EQ(Count("GunBlast"), 0) << "the press on the button also fired";
  Tap(ControlAt("Slow motion"));
  EXPECT_LT(rt.time().timeScale(), 0.5f);
  TurnTo(rt.Find("Barrel 2")->transform().position() + Vector3{0, 0.6f, 0});
  Click();
  EXPECT_EQ(Count("GunBlast"), 1);
  EXPECT_FLOAT_EQ(rt.time().timeScale(), 1.0f);
  Frames(3);
  EXPECT_GE(Count("BarrelBroken"), 2) << "the blast zone swapped no barrels";
  EXPECT_LE(static_cast<int>(Prefixed("Barrel ").size()), barrels - 2);

  // 5: the scope gun leaves holes by surface: on the metal plate from the metal pool.
  Key(Key::Alpha5);
  TurnTo(rt.Find("Metal plate")->transform().position());
  Click();
  auto* metalHoles = rt.Find("Metal bullet holes")->GetComponent<engine::render::BulletHolePool>();
  EXPECT_EQ(metalHoles->liveCount(), 1);
  EXPECT_EQ(Count("Sparks"), 1);
  TurnTo(rt.Find("Wood board")->transform().position());
  Click();
  EXPECT_EQ(rt.Find("Wood bullet holes")->GetComponent<engine::render::BulletHolePool>()->liveCount(), 1);

  // 3: a grenade at the wall; it goes off three seconds later.
  TurnTo({0, 2.5f, 8});
  Key(Key::Alpha3);
  Click();
  EXPECT_EQ(Count("Grenade"), 1);
  Frames(170);
  EXPECT_EQ(Count("Grenade"), 1);
  Frames(20);
  EXPECT_EQ(Count("Grenade"), 0);
  EXPECT_EQ(Count("GrenadeBlast"), 1);

  // The walk-up cannon: walk into its volume and press Fire1.
  TurnTo({0, 1.7f, 100});
  const Vector3 start = rt.Find("Player")->transform().position();
  input->Queue(InputEvent::KeyDown(Key::D));
  int walked = 0;
  while (rt.Find("Player")->transform().position().x < 7.0f && walked++ < 200) Frames(1);
  input->Queue(InputEvent::KeyUp(Key::D));
  input->Queue(InputEvent::KeyDown(Key::W));
  while (rt.Find("Player")->transform().position().z < -9.5f && walked++ < 300) Frames(1);
  input->Queue(InputEvent::KeyUp(Key::W));
  Frames(5);
  ASSERT_LT(walked, 300) << "the player did not get to the cannon from " << start.x << ", " << start.z;
  const int ballsBefore = Count("CannonBall");
  Click();
  EXPECT_EQ(Count("CannonBall"), ballsBefore + 1);
  EXPECT_EQ(Count("MuzzleFlash"), 1);

  Frames(30);
  int moved = 0;
  for (const auto& [b, at] : wall) moved += (b->transform().position() - at).Magnitude() > 0.1f ? 1 : 0;
  EXPECT_GE(moved, 5) << "the weapons moved no bricks";
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);

  // The picture: the scene drawn, not a blank screen.
  test_support::TempFolder tmp;
  const std::string shot = tmp / "range.png";
  Look(true);
  ASSERT_TRUE(engine::render::RendererOf(rt).CaptureScreenshot(shot));
  Frames(1);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  std::set<int> colours;
  for (int i = 0; i < w * h; i += 97) colours.insert((px[3 * i] >> 4) << 8 | (px[3 * i + 1] >> 4) << 4 | (px[3 * i + 2] >> 4));
  stbi_image_free(px);
  EXPECT_GT(colours.size(), 40u) << "the screenshot is nearly one colour";
}

}  // namespace
}  // namespace game_test
