// The shipped Builder scene through the game's host, headless. A replay opens the menu with E,
// places the wall (pivot at its base), picks the crate (pivot at its centre) and the ramp (pivot
// at a corner) from the menu and places them, turning the ramp once with the secondary button,
// switches the remover on with R and deletes the crate, and hides the panel with H. Then a
// thrown ball knocks a placed piece over: placed objects are real bodies.
#include <gtest/gtest.h>

#include "app/GameHostFixture.h"
#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "app/GameTypes.h"
#include "building/BuildHistory.h"
#include "building/BuildSlotsScreen.h"
#include "building/ExternalCalls.h"
#include "building/ObjectPlacer.h"
#include "building/ObjectSelector.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "weapons/ThrowObject.h"

namespace building_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class BuilderSceneTest : public game_host_test::GameHostTest {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Tick(kFrame);
  }
  engine::SceneObject* Live(const std::string& name) {
    for (engine::SceneObject* o : rt.AllObjects())
      if (o->name() == name && !o->isPrototype()) return o;
    return nullptr;
  }
  std::string ErrorsAndWarnings() {
    std::string out;
    for (const auto& e : rt.log().Entries())
      if (e.level != common::LogLevel::Info) out += e.text + "\n";
    return out;
  }

};

TEST_F(BuilderSceneTest, ReplayPlacesThreePivotsTurnsOneRemovesOneAndHidesThePanel) {
  ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
  auto* input = rt.Service<engine::input::Input>();
  ASSERT_TRUE(input->LoadReplay(std::string(BUILDER_REPLAY_DIR) + "/BuilderPlay.json"));
  Frames(169);
  test_support::TempFolder tmp;
  const std::string shot = tmp / "builder.png";
  ASSERT_TRUE(engine::render::RendererOf(rt).CaptureScreenshot(shot));
  Frames(1);

  EXPECT_EQ(ErrorsAndWarnings(), "");
  EXPECT_EQ(rt.log().Count("Placed Item"), 3);
  EXPECT_TRUE(rt.log().Contains("Created: BuildWallGhost")) << "the wall's pivot is at its base: no pivot parent";
  EXPECT_TRUE(rt.log().Contains("Created: Temp_Ghost_Pivot_Parent")) << "the crate's pivot is its centre";
  EXPECT_TRUE(rt.log().Contains("Created: BuildRampGhost")) << "the ramp's corner pivot counts as a base";
  EXPECT_TRUE(rt.log().Contains("Selected: 4"));
  EXPECT_TRUE(rt.log().Contains("Selected: 1"));
  EXPECT_TRUE(rt.log().Contains("Removed BuildCrate"));
  engine::SceneObject* wall = Live("BuildWall");
  engine::SceneObject* ramp = Live("BuildRamp");
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(ramp, nullptr);
  EXPECT_EQ(Live("BuildCrate"), nullptr);
  EXPECT_NEAR(wall->transform().position().y, 0.0f, 0.05f) << "the wall stands on the ground";
  EXPECT_NEAR(ramp->transform().eulerAngles().y, 45.0f, 1.0f) << "turned once by a snap step";
  auto* panel = rt.FindObjectOfType<ExternalCalls>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->hide);

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  double mean = 0, var = 0;
  const int count = w * h;
  for (int i = 0; i < count; ++i) mean += (px[3 * i] + px[3 * i + 1] + px[3 * i + 2]) / 3.0;
  mean /= count;
  for (int i = 0; i < count; ++i) {
    const double v = (px[3 * i] + px[3 * i + 1] + px[3 * i + 2]) / 3.0 - mean;
    var += v * v;
  }
  stbi_image_free(px);
  EXPECT_GT(std::sqrt(var / count), 10.0) << "the picture is not one flat colour";
}

// A phone has no keys: the on-screen buttons open the menu, remove and hide, and a tap in the
// view places or deletes where it lands.
TEST_F(BuilderSceneTest, TouchControlsOpenPlaceRemoveAndHide) {
  ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
  auto* input = rt.Service<engine::input::Input>();
  auto tap = [&](float x, float y) {
    input->Queue(engine::input::InputEvent::TouchDown(0, {x, y}));
    Frames(2);
    input->Queue(engine::input::InputEvent::TouchUp(0, {x, y}));
    Frames(10);
  };
  Frames(5);
  // Buttons sit at the bottom left of the 1280 x 720 screen, right of the stick, 80 x 80 each.
  tap(238, 64);  // "Menu"
  auto* selector = rt.FindObjectOfType<BuildSystem::ObjectSelector>();
  ASSERT_NE(selector, nullptr);
  EXPECT_TRUE(selector->isOpen);
  tap(640, 300);  // the ground
  EXPECT_EQ(rt.log().Count("Placed Item"), 1);
  ASSERT_NE(Live("BuildWall"), nullptr);
  tap(238, 150);  // "Remove"
  EXPECT_FALSE(selector->isOpen);
  EXPECT_NE(Live("BuildWall"), nullptr) << "the tap on the button deletes nothing";
  tap(640, 300);
  EXPECT_TRUE(rt.log().Contains("Removed BuildWall"));
  tap(322, 150);  // "Hide"
  EXPECT_TRUE(rt.FindObjectOfType<ExternalCalls>()->hide);
  EXPECT_EQ(ErrorsAndWarnings(), "");
}

// At the desktop's 1280 x 720 the rows are the layout's own 50 pixels; on a dense phone the
// panel is drawn in larger units, and a press at a scaled button's centre (which the pixel
// layout leaves empty for rows 4 and 5) runs that button. While the list of builds is open
// the panel steps aside.
TEST_F(BuilderSceneTest, ControlPanelButtonsDriveThePlacer) {
  struct Shape {
    const char* what;
    int width, height;
    const char* dpi;
  };
  const Shape shapes[] = {{"desktop", 1280, 720, nullptr}, {"20:9 phone at 460 dpi", 2400, 1080, "460"}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    if (shape.dpi) ::setenv("SANDBOX_DISPLAY_DPI", shape.dpi, 1);
    engine::render::RendererOf(rt).screen().SetResolution(shape.width, shape.height, false);
    ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
    auto* input = rt.Service<engine::input::Input>();
    auto* placer = rt.FindObjectOfType<BuildSystem::ObjectPlacer>();
    auto* panel = rt.FindObjectOfType<ExternalCalls>();
    ASSERT_NE(placer, nullptr);
    ASSERT_NE(panel, nullptr);
    Frames(3);
    ::unsetenv("SANDBOX_DISPLAY_DPI");
    const float dpi = shape.dpi ? std::stof(shape.dpi) : 0.0f;
    const float h = static_cast<float>(shape.height);
    const auto rects = panel->Rects({static_cast<float>(shape.width), h}, dpi);
    if (!shape.dpi) {
      EXPECT_FLOAT_EQ(rects[4].y, 200.0f) << "the desktop keeps the pixel layout";
    } else {
      EXPECT_GE(rects[4].y, 250.0f) << "row 4's scaled rectangle lies below the pixel column";
    }
    // Input has y up.
    auto clickRow = [&](int row) {
      const engine::ui::ScreenRect& r = rects[static_cast<std::size_t>(row)];
      input->Queue(engine::input::InputEvent::PointerMove({r.x + r.width / 2, h - (r.y + r.height / 2)}, {0, 0}));
      Frames(1);
      input->Queue(engine::input::InputEvent::ButtonDown(0));
      Frames(1);
      input->Queue(engine::input::InputEvent::ButtonUp(0));
      Frames(2);
    };
    EXPECT_TRUE(panel->shown());
    clickRow(0);  // "Toggle Obj Placer"
    EXPECT_TRUE(placer->canPlace);
    // The list of builds lies over the whole screen: the panel gives way and a press where its
    // button was reaches only the list's backdrop.
    auto* builds = rt.FindObjectOfType<BuildSystem::BuildSlotsScreen>();
    ASSERT_NE(builds, nullptr);
    builds->Open();
    Frames(2);
    EXPECT_FALSE(panel->shown());
    clickRow(0);
    EXPECT_TRUE(placer->canPlace) << "the placer was toggled through the list";
    builds->Close();
    Frames(2);
    EXPECT_TRUE(panel->shown());
    clickRow(4);  // "To FPS mode"
    EXPECT_TRUE(placer->placeInScreenCenter);
    clickRow(5);  // "To Face me Rot"
    EXPECT_TRUE(placer->faceMe);
    clickRow(2);  // "Disable Obj Placer"
    EXPECT_FALSE(placer->isActive);
    EXPECT_FALSE(placer->canPlace);
  }
}

TEST_F(BuilderSceneTest, AThrownBallKnocksAPlacedPillarOver) {
  ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
  Frames(2);
  auto* selector = rt.FindObjectOfType<BuildSystem::ObjectSelector>();
  auto* placer = rt.FindObjectOfType<BuildSystem::ObjectPlacer>();
  ASSERT_NE(selector, nullptr);
  ASSERT_NE(placer, nullptr);
  selector->Toggle(true);
  selector->UseItem(2);  // the pillar
  placer->SetPlaceMode(BuildSystem::PlaceMode::screenCenter);
  Frames(3);
  placer->PlaceNow();
  Frames(30);
  engine::SceneObject* pillar = Live("BuildPillar");
  ASSERT_NE(pillar, nullptr);
  const common::Vector3 up0 = pillar->transform().up();
  EXPECT_GT(up0.y, 0.99f) << "it stands";
  selector->Toggle(false);
  auto* thrower = rt.FindObjectOfType<weapons::ThrowObject>();
  ASSERT_NE(thrower, nullptr);
  // Aim at the pillar's middle and throw.
  engine::Transform& view = thrower->transform();
  view.LookAt(pillar->transform().position() + common::Vector3{0, 2.0f, 0});
  weapons::ThrowBall(*thrower, weapons::ThrowObject::kScale, weapons::ThrowObject::kForce);
  Frames(120);
  EXPECT_LT(pillar->transform().up().y, 0.8f) << "the pillar was knocked over";
}

// Builds that last, played as a player would: two walls placed with the mouse (the second
// turned), "Builds" and "Save new" tapped; the scene loaded afresh; "Builds" and the slot's
// "Load" tapped; Ctrl+Z once takes the last wall away again.
TEST_F(BuilderSceneTest, ReplayBuildsSavesReloadsLoadsTheSlotAndUndoesOnce) {
  ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
  auto* input = rt.Service<engine::input::Input>();
  ASSERT_TRUE(input->LoadReplay(std::string(BUILDER_REPLAY_DIR) + "/BuildsBuildAndSave.json"));
  Frames(130);
  auto* history = rt.FindObjectOfType<BuildSystem::BuildHistory>();
  ASSERT_NE(history, nullptr);
  const auto built = history->Placed();
  ASSERT_EQ(built.size(), 2u);
  const common::Vector3 first = built[0].object->transform().position();
  const float turned = built[1].object->transform().eulerAngles().y;
  EXPECT_NEAR(turned, 45.0f, 1.0f);
  const std::string folder = rt.Service<engine::platform::PlatformServices>()->dataFolder();
  ASSERT_TRUE(std::filesystem::exists(folder + "/builds/Build 1.json"));
  auto* screen = rt.FindObjectOfType<BuildSystem::BuildSlotsScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isOpen()) << "back after stepping out of the picture";
  EXPECT_EQ(screen->rowNames(), std::vector<std::string>{"Build 1"});

  ASSERT_TRUE(rt.scenes().LoadNow("Builder"));
  EXPECT_EQ(Live("BuildWall"), nullptr);
  ASSERT_TRUE(input->LoadReplay(std::string(BUILDER_REPLAY_DIR) + "/BuildsLoadAndUndo.json"));
  Frames(45);
  history = rt.FindObjectOfType<BuildSystem::BuildHistory>();
  ASSERT_EQ(history->Placed().size(), 2u);
  EXPECT_FALSE(rt.FindObjectOfType<BuildSystem::BuildSlotsScreen>()->isOpen()) << "a clean load closes the list";
  EXPECT_EQ(rt.log().Count("Placed Item"), 4) << "the load placed through the placer, with its notifications";
  Frames(20);
  const auto left = history->Placed();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LT((left[0].object->transform().position() - first).Magnitude(), 0.05f) << "the first wall stays";
  EXPECT_TRUE(history->CanRedo());
  EXPECT_EQ(ErrorsAndWarnings(), "");
}

}  // namespace
}  // namespace building_test
