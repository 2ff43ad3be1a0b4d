// Which build-list scenes get a play button, and how the buttons share the menu's space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "menus/SceneButtons.h"
#include "MenusFixture.h"

namespace {

using menus::SceneButtons;

// Checks the two calculations behind the menu's play buttons on their own, then a whole menu built
// from scene files. GameScenes filters the build list by position, menu name and a list of
// screens; FitCells turns a button count and an area into columns and a cell size of fixed shape,
// with an optional least height that wins over fitting the area. The last test writes a small
// menu, loads it and presses a button, so that template, grid, picture and scene change are tried
// together.
TEST(SceneButtonsTest, EveryGameSceneOfTheBuildListButTheLoadingScreenTheMenuAndTheScreens) {
  const std::vector<std::string> build = {"Loading", "Menu", "Sandbox", "Settings", "Walk", "Quality", "Range"};
  EXPECT_EQ(SceneButtons::GameScenes(build, {"Settings", "Quality"}, "Menu"),
            (std::vector<std::string>{"Sandbox", "Walk", "Range"}));
  // Index 0 never gets one, whatever its name; a name listed twice gets one button.
  EXPECT_EQ(SceneButtons::GameScenes({"Sandbox", "Menu", "Walk", "Walk"}, {}, "Menu"),
            (std::vector<std::string>{"Walk"}));
}

TEST(SceneButtonsTest, SevenToFifteenButtonsFitPhonesTabletsAndDesktops) {
  // The menu's middle area in reference pixels (720 high; the width follows the screen's shape).
  struct Shape {
    const char* what;
    float width;
  };
  // 520 of the width and 200 of the height are taken off, so the middle is 1080, 760 or 440 wide
  // and 520 high.
  const Shape shapes[] = {{"20:9 phone", 1600.0f - 520.0f}, {"16:9", 1280.0f - 520.0f}, {"4:3 tablet", 960.0f - 520.0f}};
  const float height = 720.0f - 200.0f, spacing = 16.0f, aspect = 1.4f;
  for (const Shape& s : shapes) {
    for (int n = 7; n <= 15; ++n) {
      SCOPED_TRACE(std::string(s.what) + ", " + std::to_string(n) + " scenes");
      const SceneButtons::Fit fit = SceneButtons::FitCells(n, s.width, height, spacing, aspect);
      // Rounds up, so a part-filled last row counts: 15 buttons in 3 columns take (15 + 2) / 3 = 5
      // rows. In the 440 by 520 area, five rows leave (520 - 64) / 5 = 91.2 for a cell's height,
      // above the 72 asked for below.
      const int rows = (n + fit.columns - 1) / fit.columns;
      EXPECT_LE(fit.cellWidth * fit.columns + spacing * (fit.columns - 1), s.width + 0.01f);
      EXPECT_LE(fit.cellHeight * rows + spacing * (rows - 1), height + 0.01f);
      EXPECT_NEAR(fit.cellWidth / fit.cellHeight, aspect, 1e-4f);
      // A finger's size on the smallest of them: a tenth of the screen's height.
      EXPECT_GE(fit.cellHeight, 72.0f);
    }
  }
  EXPECT_EQ(SceneButtons::FitCells(0, 500, 500, 16, 1.4f).cellWidth, 0.0f);
}

// On a small dense phone the middle area is too small for twelve buttons of a finger's size:
// they keep the least height and run on in rows below (a scroll view on the grid shows them).
TEST(SceneButtonsTest, ButtonsKeepTheirLeastHeightAndRunOnInRowsWhereTheAreaIsTooSmall) {
  struct Case {
    const char* what;
    float width, height;
    int columns;
    float cellHeight;
  };
  // At the least height of 100 a cell is 140 wide. In 900, five cells and four gaps take 764 and a
  // sixth would need 920; in 212, two would need 296. A cellHeight of 0 marks the case where the
  // least height should change nothing.
  const Case cases[] = {
      {"roomy: the largest cells that fit, above the least", 895, 413, 4, 0.0f},
      {"a 20:9 dense phone's middle", 900, 300, 5, 100.0f},
      {"a 4:3 dense phone's middle: one column", 212, 304, 1, 100.0f},
      {"narrower than one cell: still one column", 100, 304, 1, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same area without a least height shows which case applies: the cells reach 100 by
    // themselves or fall short of it.
    const SceneButtons::Fit plain = SceneButtons::FitCells(12, c.width, c.height, 16, 1.4f);
    const SceneButtons::Fit fit = SceneButtons::FitCells(12, c.width, c.height, 16, 1.4f, 100.0f);
    if (c.cellHeight == 0.0f) {
      EXPECT_GE(plain.cellHeight, 100.0f);
      EXPECT_EQ(fit.columns, plain.columns);
      EXPECT_FLOAT_EQ(fit.cellHeight, plain.cellHeight);
      continue;
    }
    EXPECT_LT(plain.cellHeight, 100.0f);
    EXPECT_EQ(fit.columns, c.columns);
    EXPECT_FLOAT_EQ(fit.cellHeight, c.cellHeight);
    EXPECT_FLOAT_EQ(fit.cellWidth, 140.0f);
  }
}

using SceneButtonsMenu = menus_test::MenusFixture;

TEST_F(SceneButtonsMenu, EachGameSceneGetsAButtonWithItsPictureOrItsNameAndOneWarning) {
  // Loading is at index 0, Menu is the menu and Settings is listed in its screens field, which
  // leaves Alpha and Beta.
  Write("content/scenes/build.json", R"({"scenes": ["Loading", "Menu", "Alpha", "Settings", "Beta"]})");
  // Beta needs a scene file because the click below loads it; Alpha is only shown as a button.
  Write("content/scenes/Beta.json", R"({"objects": []})");
  tmp_.CopyShipped("textures/brick.png", "content/textures/scenes/Alpha.png");
  // The template is inactive, so a copy has to be switched on before it shows in the grid.
  Write("content/templates/SceneButton.json", R"({"name": "Scene button", "active": false, "components": [
      {"type": "RectLayout"}, {"type": "Button"}], "children": [
      {"name": "Picture", "components": [{"type": "RectLayout"}, {"type": "Image"}]},
      {"name": "Label", "components": [{"type": "RectLayout"}, {"type": "Text"}]}]})");
  Write("content/scenes/Menu.json", R"({"objects": [
      {"name": "Menu", "components": [{"type": "SceneButtons", "fields": {
          "screens": ["Settings"], "buttonTemplate": {"template": "SceneButton"}, "grid": "grid"}}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"id": "grid", "name": "Scenes", "components": [{"type": "RectLayout"}, {"type": "GridLayout"}]}]}]})");
  auto& rt = Start();
  ASSERT_TRUE(rt.scenes().LoadNow("Menu"));
  Frame();
  engine::SceneObject* alpha = rt.Find("Canvas/Scenes/Alpha");
  engine::SceneObject* beta = rt.Find("Canvas/Scenes/Beta");
  ASSERT_NE(alpha, nullptr);
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(rt.Find("Canvas/Scenes/Settings"), nullptr);
  EXPECT_EQ(alpha->transform().Find("Label")->object().GetComponent<engine::ui::Text>()->text, "Alpha");
  EXPECT_TRUE(alpha->transform().Find("Picture")->object().activeSelf());
  EXPECT_TRUE(alpha->transform().Find("Picture")->object().GetComponent<engine::ui::Image>()->sprite);
  EXPECT_FALSE(beta->transform().Find("Picture")->object().activeSelf());
  EXPECT_EQ(Count(common::LogLevel::Warning), 1);
  EXPECT_TRUE(rt.log().Contains(common::LogLevel::Warning,
                                "Scene \"Beta\" has no picture textures/scenes/Beta.png; its button shows the name only"));
  beta->GetComponent<engine::ui::Button>()->Click();
  Frame();
  EXPECT_EQ(rt.scenes().activeSceneName(), "Beta");
}

}  // namespace
