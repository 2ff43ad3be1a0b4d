// The road of one shot in the shipped Sandbox scene, played the way a player plays it: a replay
// taps the first wall's centre, drags the view over to the pillar and presses the big-ball
// button. The game's own host runs it headless and offscreen; the scene's camera draws only for
// the two screenshots, so the forty seconds of game time that the fading pieces need stay cheap.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "destruction/FragmentSplit.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Layout.h"
#include "menus/Menu.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/ImpactEffect.h"

namespace game_test {
namespace {

using common::Vector2;
using common::Vector3;
using destruction::FragmentSplit;
using engine::SceneObject;
using engine::input::InputEvent;
using engine::physics::RigidBody;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameSeconds = kFrame;

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::string& path) {
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }
  // Share of the pixels of a rectangle (x right, y down from the top) that differ clearly.
  double ChangedShare(const Image& other, int x0, int y0, int x1, int y1) const {
    int changed = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        int d = 0;
        for (int k = 0; k < 3; ++k) d += std::abs(rgb[i + k] - other.rgb[i + k]);
        changed += d > 48 ? 1 : 0;
        ++all;
      }
    return all ? static_cast<double>(changed) / all : 0.0;
  }
};

class SandboxShotTest : public game_host_test::GameHostTest {
 protected:
  void Frame() {
    rt.Tick(kFrame);
    ++frame;
    Observe();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Until(double seconds) {
    while (GameSeconds() < seconds - 1e-6) Frame();
  }
  double GameSeconds() const { return frame * kFrameSeconds; }

  // Software drawing of the scene and its shadows costs tens of milliseconds a frame: the
  // camera and the lights are off but for the frames that are captured.
  void Look(bool on) {
    camera->SetEnabled(on);
    for (auto* light : rt.FindObjectsOfType<engine::render::Light>()) light->SetEnabled(on);
  }
  // One frame drawn and captured at its end.
  std::string Screenshot(const std::string& name) {
    std::string path = (shots / (name + ".png")).string();
    Look(true);
    EXPECT_TRUE(engine::render::RendererOf(rt).CaptureScreenshot(path));
    Frame();
    Look(false);
    return path;
  }

  // The adverts keep their own schedule (and have their own tests): a full-screen one would take
  // the presses of the replay whenever it chose to come up.
  void WithoutAdverts() {
    if (SceneObject* ads = rt.Find("Adverts")) ads->SetActive(false);
  }


  int LiveObjects() const {
    int n = 0;
    for (SceneObject* o : rt.AllObjects()) n += o->isPrototype() ? 0 : 1;
    return n;
  }
  std::vector<SceneObject*> Named(const std::string& prefix) const {
    std::vector<SceneObject*> out;
    for (SceneObject* o : rt.AllObjects())
      if (!o->isPrototype() && o->name().rfind(prefix, 0) == 0) out.push_back(o);
    return out;
  }

  // Follows every ball and every piece frame by frame.
  struct Ball {
    SceneObject* object = nullptr;  // while it lives
    double thrownAt = 0, goneAt = -1;
    bool burst = false;
    Vector3 burstAt;
  };
  struct Piece {
    double brokenAt = -1, fadingAt = -1, goneAt = -1;
  };
  // Keyed by creation order: a freed object's address may come back for a new one.
  void Observe() {
    std::set<uint64_t> seen;
    for (SceneObject* o : rt.AllObjects()) {
      if (o->isPrototype()) continue;
      if (o->name() == "Sphere") {
        seen.insert(o->creationOrder());
        auto [it, added] = balls.try_emplace(o->creationOrder(), Ball{o, GameSeconds() - kFrameSeconds, -1, false, {}});
        auto* d = o->GetComponent<weapons::DWGDestroyer>();
        if (!it->second.burst && (!d || d->spent())) {
          it->second.burst = true;
          it->second.burstAt = o->transform().position();
          bursts.push_back(it->second.burstAt);
        }
      }
      if (auto* f = o->GetComponent<FragmentSplit>()) {
        seen.insert(o->creationOrder());
        Piece& p = pieces[o->creationOrder()];
        if (p.brokenAt < 0 && f->isBroken()) p.brokenAt = GameSeconds();
        auto* r = o->GetComponent<engine::render::MeshRenderer>();
        if (p.fadingAt < 0 && r && r->sharedMaterial() && r->sharedMaterial()->colour().a < 1.0f) p.fadingAt = GameSeconds();
      }
    }
    for (auto& [id, b] : balls)
      if (b.goneAt < 0 && !seen.count(id)) {
        b.goneAt = GameSeconds();
        b.object = nullptr;
      }
    for (auto& [id, p] : pieces)
      if (p.goneAt < 0 && !seen.count(id)) p.goneAt = GameSeconds();
  }

  void Tap(Vector2 at) {
    script.events.push_back({frame0 + 0, -1, false, InputEvent::TouchDown(0, at)});
    script.events.push_back({frame0 + 2, -1, false, InputEvent::TouchUp(0, at)});
  }

  engine::render::Camera* camera = nullptr;
  test_support::TempFolder tmp;
  const std::filesystem::path shots{tmp.path()};
  int frame = 0;
  int64_t frame0 = 0;
  engine::input::ReplayScript script;
  std::map<uint64_t, Ball> balls;
  std::map<uint64_t, Piece> pieces;
  std::vector<Vector3> bursts;
};

TEST_F(SandboxShotTest, TapOnTheWallAndABigBallOnThePillar) {
  ASSERT_TRUE(rt.scenes().LoadNow("Sandbox"));
  WithoutAdverts();
  camera = engine::render::Camera::main(rt);
  ASSERT_NE(camera, nullptr);
  ASSERT_TRUE(engine::render::RendererOf(rt).drawing());
  const std::vector<SceneObject*> wall = Named("First wall ");
  ASSERT_GT(wall.size(), 40u);
  std::map<SceneObject*, Vector3> wallStart;
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (SceneObject* b : wall) {
    const Vector3 p = b->transform().position();
    wallStart[b] = p;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  const Vector3 centre = (lo + hi) * 0.5f;
  std::map<SceneObject*, Vector3> secondWall;
  for (SceneObject* b : Named("Second wall ")) secondWall[b] = b->transform().position();
  ASSERT_FALSE(secondWall.empty());
  const Vector3 onScreen = camera->WorldToScreenPoint(centre);
  const Vector3 cornerA = camera->WorldToScreenPoint({lo.x, lo.y, centre.z});
  const Vector3 cornerB = camera->WorldToScreenPoint({hi.x, hi.y, centre.z});
  const float height = static_cast<float>(camera->pixelHeight());
  const float unit = height / (2.0f * camera->orthographicSize);  // pixels per unit of the view

  // The script: the bricks freeze about three seconds in; tap the wall's centre at 3.6 s; at
  // 6 s drag one finger a pillar's distance to the left (which also throws, as any press does);
  // at 7 s press the big-ball button in the bottom right corner.
  const SceneObject* pillar = rt.Find("Pillar");
  ASSERT_NE(pillar, nullptr);
  const float toPillar = pillar->transform().position().x - camera->transform().position().x;
  const Vector2 tap{onScreen.x, onScreen.y};
  const Vector2 from{900.0f, 200.0f}, to{900.0f - toPillar * unit, 200.0f};
  rt.Tick(0.0f);  // a layout pass, so the controls stand where the player sees them
  const Vector2 bigBallButton = ControlAt("Big ball");
  script.events.push_back({216, -1, false, InputEvent::TouchDown(0, tap)});
  script.events.push_back({218, -1, false, InputEvent::TouchUp(0, tap)});
  script.events.push_back({360, -1, false, InputEvent::TouchDown(0, from)});
  for (int k = 1; k <= 10; ++k)
    script.events.push_back({360 + k, -1, false, InputEvent::TouchMove(0, from + (to - from) * (k / 10.0f))});
  script.events.push_back({372, -1, false, InputEvent::TouchUp(0, to)});
  script.events.push_back({420, -1, false, InputEvent::TouchDown(0, bigBallButton)});
  script.events.push_back({422, -1, false, InputEvent::TouchUp(0, bigBallButton)});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));

  const int startCount = LiveObjects();
  Look(false);
  Observe();
  Until(3.5);
  // Both walls stand exactly as built (no brick hangs half over an end and tips), and frozen.
  for (SceneObject* b : wall) ASSERT_TRUE(b->GetComponent<RigidBody>()->isKinematic) << b->name() << " not frozen";
  for (SceneObject* b : wall) EXPECT_LT((b->transform().position() - wallStart[b]).Magnitude(), 1e-3f) << b->name();
  for (const auto& [b, at] : secondWall) EXPECT_LT((b->transform().position() - at).Magnitude(), 1e-3f) << b->name();
  const std::string before = Screenshot("before");

  // The small ball bursts on the wall: every brick within 2 units of the burst comes free and flies.
  while (bursts.empty() && GameSeconds() < 5.0) Frame();
  ASSERT_EQ(bursts.size(), 1u) << "the tap threw no ball, or it burst on nothing";
  const Vector3 burst = bursts[0];
  EXPECT_LT((burst - centre).Magnitude(), 1.5f) << "the ball burst away from the wall's centre";
  // The burst's push acts during the next physics step.
  Frames(2);
  int freed = 0;
  for (SceneObject* b : wall) {
    const Vector3 away = wallStart[b] - burst;
    if (away.Magnitude() > 2.0f) continue;
    ++freed;
    auto* body = b->GetComponent<RigidBody>();
    EXPECT_FALSE(body->isKinematic) << b->name();
    EXPECT_GT(body->speed(), 0.05f) << b->name() << " does not fly";
  }
  EXPECT_GE(freed, 8);
  Until(5.5);
  const std::string after = Screenshot("after");

  Image a, b;
  ASSERT_TRUE(a.Load(before));
  ASSERT_TRUE(b.Load(after));
  ASSERT_EQ(a.width, b.width);
  // Image rows run from the top; screen y runs up.
  const int x0 = static_cast<int>(std::min(cornerA.x, cornerB.x)), x1 = static_cast<int>(std::max(cornerA.x, cornerB.x));
  const int y0 = a.height - static_cast<int>(std::max(cornerA.y, cornerB.y));
  const int y1 = a.height - static_cast<int>(std::min(cornerA.y, cornerB.y));
  const int r = static_cast<int>(2.0f * unit);
  const int cx = static_cast<int>(onScreen.x), cy = a.height - static_cast<int>(onScreen.y);
  EXPECT_GT(b.ChangedShare(a, cx - r, cy - r, cx + r, cy + r), 0.08) << "the wall looks the same where it was hit";
  EXPECT_GT(b.ChangedShare(a, x0, y0, x1, y1), 0.02);
  EXPECT_LT(b.ChangedShare(a, 0, 0, a.width, 60), 0.01) << "the sky changed: the view moved";

  // The big ball on the pillar: it comes apart.
  Until(9.0);
  int loose = 0, broken = 0;
  for (SceneObject* p : Named("Pillar piece")) {
    loose += p->GetComponent<RigidBody>()->isKinematic ? 0 : 1;
    broken += p->GetComponent<FragmentSplit>()->isBroken() ? 1 : 0;
  }
  EXPECT_GE(loose, 4) << "the pillar did not come apart";
  EXPECT_GE(broken, 1);
  EXPECT_EQ(balls.size(), 3u);
  int big = 0;
  for (auto& [id, ball] : balls) big += ball.object && ball.object->transform().localScale().x == 5.0f ? 1 : 0;
  EXPECT_EQ(big, 1) << "the big-ball button did not throw the big ball";

  // Long enough for every piece broken so far to fade and go.
  double lastBreak = 0;
  for (auto& [id, p] : pieces) lastBreak = std::max(lastBreak, p.brokenAt);
  Until(lastBreak + 40.0);

  int removed = 0;  // on time
  for (auto& [id, p] : pieces) {
    if (p.brokenAt < 0) {
      EXPECT_LT(p.fadingAt, 0) << "a piece that never broke faded";
      EXPECT_LT(p.goneAt, 0) << "a piece that never broke was removed";
      continue;
    }
    EXPECT_NEAR(p.fadingAt - p.brokenAt, 10.0, 2.5 * kFrameSeconds) << "fade did not start 10 s after the break";
    if (p.brokenAt + 40.0 > GameSeconds()) continue;  // broke late, in a chain: not due yet
    EXPECT_GE(p.goneAt, 0) << "a broken piece is still there 40 s after its break";
    EXPECT_GT(p.goneAt - p.brokenAt, 30.0);
    EXPECT_LE(p.goneAt - p.brokenAt, 40.0);
    ++removed;
  }
  EXPECT_GE(removed, 1);
  for (auto& [id, ball] : balls) {
    ASSERT_GE(ball.goneAt, 0);
    EXPECT_NEAR(ball.goneAt - ball.thrownAt, 3.0, 1.5 * kFrameSeconds) << "a ball lived other than 3 s";
  }
  int gone = 0;
  for (auto& [id, p] : pieces) gone += p.goneAt >= 0 ? 1 : 0;
  // The dust of the strikes leaves its shared helpers behind for the rest of the scene: the
  // effect budget and the particle batch with its meshes.
  int helpers = 0;
  for (SceneObject* o : rt.AllObjects()) {
    if (o->isPrototype()) continue;
    const SceneObject* root = &o->transform().root().object();
    helpers += root->GetComponent<weapons::ImpactEffectBudget>() || root->GetComponent<engine::render::ParticleBatch>() ? 1 : 0;
  }
  EXPECT_EQ(LiveObjects() - helpers, startCount - gone) << "objects other than the removed pieces came or went";
}

// The Walk scene: the on-screen joystick walks the player through the bridge; once the wall has
// rested long enough to freeze, a tap in the view throws a small ball at the crosshair that
// breaks bricks out of it, and the big-ball button's ball leaves from ahead of the player and
// keeps its burst for what it strikes.
TEST_F(SandboxShotTest, WalkJoystickWalksAndThrowsBreakTheFrozenWall) {
  ASSERT_TRUE(rt.scenes().LoadNow("Walk"));
  WithoutAdverts();
  camera = engine::render::Camera::main(rt);
  ASSERT_NE(camera, nullptr);
  Look(false);
  SceneObject* player = rt.Find("Player");
  ASSERT_NE(player, nullptr);
  const Vector3 start = player->transform().position();
  const std::vector<SceneObject*> wall = Named("Wall ");
  ASSERT_FALSE(wall.empty());
  std::map<SceneObject*, Vector3> wallStart;
  for (SceneObject* b : wall) wallStart[b] = b->transform().position();

  // Push the stick (bottom left) straight up for half a second; at four seconds, long after the
  // wall froze, tap the middle of the view; then press the big-ball button.
  rt.Tick(0.0f);  // a layout pass, so the controls stand where the player sees them
  const Vector2 stick = ControlAt("Move joystick"), button = ControlAt("Big ball"),
                centre = ControlAt("Crosshair");
  script.events.push_back({10, -1, false, InputEvent::TouchDown(0, stick)});
  script.events.push_back({12, -1, false, InputEvent::TouchMove(0, stick + Vector2{0, 100})});
  script.events.push_back({40, -1, false, InputEvent::TouchUp(0, stick + Vector2{0, 100})});
  script.events.push_back({240, -1, false, InputEvent::TouchDown(0, centre)});
  script.events.push_back({242, -1, false, InputEvent::TouchUp(0, centre)});
  script.events.push_back({400, -1, false, InputEvent::TouchDown(0, button)});
  script.events.push_back({402, -1, false, InputEvent::TouchUp(0, button)});
  ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(script));
  Frames(100);
  const Vector3 walked = player->transform().position() - start;
  EXPECT_GT(walked.z, 1.0f) << "the joystick did not walk the player forward";
  EXPECT_LT(std::fabs(walked.x), 0.5f);

  Frames(140);
  int frozen = 0;
  for (SceneObject* b : wall) frozen += b->GetComponent<RigidBody>()->isKinematic ? 1 : 0;
  EXPECT_EQ(frozen, static_cast<int>(wall.size())) << "the wall has rested and frozen before the throw";
  auto released = [&] {
    int n = 0;
    for (SceneObject* b : wall) n += b->GetComponent<RigidBody>()->isKinematic ? 0 : 1;
    return n;
  };
  auto knocked = [&] {
    int n = 0;
    for (SceneObject* b : wall) n += (b->transform().position() - wallStart[b]).Magnitude() > 0.1f ? 1 : 0;
    return n;
  };
  Frames(2);
  ASSERT_EQ(balls.size(), 1u) << "the tap threw nothing";
  EXPECT_EQ(balls.begin()->second.object->transform().localScale(), (Vector3{1, 1, 1}));
  Frames(60);
  EXPECT_GE(released(), 10) << "the small ball's burst did not free the bricks around it";
  EXPECT_GE(knocked(), 5) << "the small ball did not break the frozen wall";
  EXPECT_EQ(Named("Sphere").size(), 1u) << "the ball lives three seconds";

  Frames(100);  // the big-ball button
  ASSERT_EQ(balls.size(), 2u) << "the big-ball button threw nothing";
  const Ball& big = std::prev(balls.end())->second;
  ASSERT_NE(big.object, nullptr);
  EXPECT_EQ(big.object->transform().localScale(), (Vector3{5, 5, 5}));
  EXPECT_FALSE(big.burst) << "the big ball was spent where it was made";
  EXPECT_GT((big.object->transform().position() - player->transform().position()).Magnitude(), 4.0f);
}

// The main menu's play buttons lead to the scenes, and each scene's own corner button opens the
// in-game menu, whose "Main menu" leads back; a tap on a button throws nothing.
TEST_F(SandboxShotTest, SceneButtonsLeadToTheOtherScenes) {
  struct Case {
    const char* from;
    const char* button;
    const char* to;
  };
  const Case cases[] = {{"Menu", "Walk", "Walk"}, {"Menu", "Demo", "Demo"}, {"Sandbox", "Menu", "Sandbox"},
                        {"Sandbox", "Main menu", "Menu"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    ASSERT_TRUE(rt.scenes().LoadNow(c.from));
    WithoutAdverts();
    camera = engine::render::Camera::main(rt);
    ASSERT_NE(camera, nullptr);
    Look(false);
    if (std::string(c.button) == "Main menu") rt.FindObjectOfType<menus::Menu>()->ShowHideMenu();
    rt.Tick(0.0f);
    const Vector2 at = ControlAt(c.button);
    engine::input::ReplayScript tap;
    tap.events.push_back({1, -1, false, InputEvent::TouchDown(0, at)});
    tap.events.push_back({3, -1, false, InputEvent::TouchUp(0, at)});
    ASSERT_TRUE(rt.Service<engine::input::Input>()->LoadReplay(tap));
    for (int f = 0; f < 3; ++f) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeSceneName(), c.from) << "the scene changed before the press ended";
    for (int f = 0; f < 3; ++f) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeSceneName(), c.to);
    EXPECT_EQ(Named("Sphere").size(), 0u) << "a press on a button also threw a ball";
    if (std::string(c.button) == "Menu") {
      EXPECT_TRUE(rt.FindObjectOfType<menus::Menu>()->isOpened);
    }
  }
}

}  // namespace
}  // namespace game_test
