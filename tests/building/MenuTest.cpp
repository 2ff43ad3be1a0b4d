// The selector and the menu: start-up, item choice and its notifications, the collapse rules,
// turning the builder off while it places, and the grid's cell size.
#include "building/BuildFixture.h"
#include "building/BuilderUI.h"
#include "building/ExternalCalls.h"
#include "building/ObjectSelector.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace building_test {
namespace {

using BuildSystem::BuilderObjectUI;
using BuildSystem::BuilderUI;
using BuildSystem::ObjectSelector;

// Drives the selector, its menu and the placer together by keys, button clicks and direct calls.
// SetUp builds the scene but runs no frame, so a test can still change the settings before Start
// steps the first one and picks up the menu made from the template. Watch then writes the
// notifications of placer and selector into one shared list, which makes their order relative to
// each other testable. The panel's scale is checked apart from this scene, by arithmetic alone.
class MenuTest : public BuildFixture {
 protected:
  void SetUp() override {
    Ground();
    DownCamera();
    rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    // Must stay ahead of the selector: components run in creation order, and the expected event
    // lists have the placer reacting to E first.
    placer = Placer();
    selector = builder->AddComponent<ObjectSelector>();
    selector->CollapseMenuKey = "Q";
    selector->BuilderMenuPrefab = MenuTemplate();
    list = std::make_shared<BuildSystem::BuildItemContainer>();
    for (const char* n : {"Wall", "Crate", "Barrel"}) list->items.push_back(BoxItem(n, {1, 1, 1}, {0, 0.5f, 0}));
    selector->buildObjectList = list;
  }
  void Start() {
    Frames(1);
    menu = dynamic_cast<BuilderUI*>(selector->builderUI());
    ASSERT_NE(menu, nullptr);
    // Collected in the order of the list, so buttons[i] belongs to list->items[i].
    buttons = menu->ButtonsParent->GetComponentsInChildren<BuilderObjectUI>();
  }
  // Called after Start, and in several tests after the first E, so that the list holds just what
  // the test itself causes.
  void Watch() {
    Record(*placer);
    selector->OnMenuToggle.AddListener([this](bool s) { events.push_back(std::string("toggle ") + (s ? "1" : "0")); });
    selector->OnMenuCollapse.AddListener([this](bool s) { events.push_back(std::string("collapse ") + (s ? "1" : "0")); });
    selector->OnItemSelect.AddListener([this](int i) { events.push_back("select " + std::to_string(i)); });
  }
  // A menu 500 reference pixels wide with its buttons' parent and a button template.
  SceneObject* MenuTemplate() {
    SceneObject* button = rt.CreateStaged("ItemButton", true);
    button->AddComponent<engine::ui::RectLayout>();
    auto* border = button->AddComponent<engine::ui::Image>();
    button->AddComponent<engine::ui::Button>();
    auto* ui = button->AddComponent<BuilderObjectUI>();
    ui->borderImg = border;
    rt.templates().Add("ItemButton", button);

    SceneObject* root = rt.CreateStaged("Menu", true);
    root->AddComponent<engine::ui::Canvas>();
    // The width of 500 and the grid's spacing and padding of 10 below feed the cell size of 86
    // that the start test expects.
    root->AddComponent<engine::ui::RectLayout>()->size = {500, 300};
    root->AddComponent<engine::ui::CanvasGroup>();
    SceneObject* parent = rt.CreateStaged("Buttons", true);
    parent->transform().SetParent(&root->transform(), false);
    parent->AddComponent<engine::ui::RectLayout>();
    auto* grid = parent->AddComponent<engine::ui::GridLayout>();
    grid->spacing = {10, 10};
    grid->paddingLeft = grid->paddingRight = 10;
    auto* b = root->AddComponent<BuilderUI>();
    b->ButtonsParent = parent;
    b->objPrefab = button;
    rt.templates().Add("Menu", root);
    return root;
  }

  BuildSystem::ObjectPlacer* placer = nullptr;
  ObjectSelector* selector = nullptr;
  std::shared_ptr<BuildSystem::BuildItemContainer> list;
  BuilderUI* menu = nullptr;
  std::vector<BuilderObjectUI*> buttons;
};

TEST_F(MenuTest, StartFillsTheMenuClosedWithTheFirstItemCurrentAndSelected) {
  Start();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(placer->objectToPlace, list->items[0]);
  EXPECT_FALSE(placer->ghostObjInstance) << "no ghost until placing turns on";
  // Green marks the current item; the others get a fully transparent border.
  EXPECT_EQ(buttons[0]->borderImg->colour, (common::Colour{0, 1, 0, 1}));
  EXPECT_EQ(buttons[1]->borderImg->colour, (common::Colour{0, 0, 0, 0}));
  // A closed menu is invisible and also lets the pointer through to the scene.
  EXPECT_FALSE(menu->cv->blocksRaycasts);
  // That is 430 / 5 = 86: the cells are sized for five columns although the list has three items.
  EXPECT_EQ(menu->cv->alpha, 0.0f);
  // (500 - 5 x 10 - 10 - 10) / 5
  EXPECT_EQ(menu->grid->cellSize, (common::Vector2{86, 86}));
  // By the same formula: (300 - 4 x 4 - 3 - 5) / 4 = 276 / 4 = 69.
  EXPECT_FLOAT_EQ(BuilderUI::CellSize(300, 4, 3, 5, 4), 69.0f);
  EXPECT_TRUE(Errors().empty());
  // One E opens the menu and turns placing on with the first item's ghost.
  Key(Key::E);
  EXPECT_TRUE(selector->isOpen);
  EXPECT_TRUE(placer->canPlace);
  EXPECT_EQ(CountLive("WallGhost"), 1);
  EXPECT_TRUE(menu->cv->blocksRaycasts);
}

TEST_F(MenuTest, ClickingAButtonChoosesItsItemThenMovesTheHighlight) {
  Start();
  Key(Key::E);
  Watch();
  std::vector<std::string> colours;
  // Runs inside the select notification and notes the colour that button 2 has at that moment,
  // which is how the order of choice and highlight becomes visible.
  selector->OnItemSelect.AddListener([&](int) {
    colours.push_back(buttons[2]->borderImg->colour == common::Colour{0, 1, 0, 1} ? "new green" : "new plain");
  });
  buttons[2]->btn->Click();
  EXPECT_EQ(events, (std::vector<std::string>{"destroy", "create", "select 2"}));
  EXPECT_EQ(colours, (std::vector<std::string>{"new plain"})) << "the highlight moves after the choice";
  EXPECT_EQ(buttons[2]->borderImg->colour, (common::Colour{0, 1, 0, 1}));
  EXPECT_EQ(buttons[0]->borderImg->colour, (common::Colour{0, 0, 0, 0}));
  EXPECT_EQ(placer->objectToPlace, list->items[2]);
  events.clear();
  // The old and the new button are now the same one. Clearing the old highlight after setting the
  // new one would leave it plain. The ghost is remade even though the item has not changed.
  buttons[2]->btn->Click();
  EXPECT_EQ(events, (std::vector<std::string>{"destroy", "create", "select 2"}));
  EXPECT_EQ(buttons[2]->borderImg->colour, (common::Colour{0, 1, 0, 1}));
}

TEST_F(MenuTest, ItemIndexBounds) {
  Start();
  Watch();
  // With three items the valid indices are 0 to 2, so -1 and 3 are the nearest values outside.
  // Both log an error and raise no notification.
  selector->UseItem(-1);
  selector->UseItem(3);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"No item for index: -1", "No item for index: 3"}));
  EXPECT_TRUE(events.empty());
  selector->UseItem(2);
  EXPECT_EQ(placer->objectToPlace, list->items[2]);
  EXPECT_EQ(events.back(), "select 2");
}

TEST_F(MenuTest, CollapseKeyWorksOnlyWhileOpenAndActiveAndOpeningExpands) {
  Start();
  Watch();
  Key(Key::Q);
  EXPECT_FALSE(menu->isCollapsed()) << "closed: the key does nothing";
  Key(Key::E);
  Key(Key::Q);
  EXPECT_TRUE(menu->isCollapsed());
  Key(Key::Q);
  EXPECT_FALSE(menu->isCollapsed());
  Key(Key::Q);
  Key(Key::E);
  Key(Key::E);
  // The menu was closed while collapsed, so this shows that opening resets the state and does not
  // restore it.
  EXPECT_FALSE(menu->isCollapsed()) << "opening shows the menu expanded";
  // The placer hears E first: it was made first, and components run in creation order.
  const std::vector<std::string> expected = {"create", "collapse 0", "toggle 1", "collapse 1", "collapse 0", "collapse 1",
                                             "destroy", "collapse 1", "toggle 0", "create", "collapse 0", "toggle 1"};
  // By key press: E gives create, collapse 0, toggle 1; three times Q gives collapse 1, 0, 1; E
  // gives destroy, collapse 1, toggle 0; the last E repeats the first three. The Q before the menu
  // opened adds nothing. Closing raises collapse 1 even when the menu is already collapsed.
  EXPECT_EQ(events, expected);
  // Set directly and not through Enable, so the menu stays open and the key alone stops working.
  selector->isActive = false;
  Key(Key::Q);
  EXPECT_FALSE(menu->isCollapsed());
}

TEST_F(MenuTest, CollapseAfterSelectFlipsOnEveryClick) {
  Start();
  menu->collapseAfterSelect = true;
  Key(Key::E);
  Watch();
  buttons[1]->btn->Click();
  EXPECT_TRUE(menu->isCollapsed());
  // The same button again: a click flips the collapsed state and does not force it to collapsed,
  // so the second click expands the menu.
  buttons[1]->btn->Click();
  EXPECT_FALSE(menu->isCollapsed());
  EXPECT_EQ(events, (std::vector<std::string>{"destroy", "create", "select 1", "collapse 1", "destroy", "create",
                                              "select 1", "collapse 0"}));
}

TEST_F(MenuTest, DisablingWhilePlacingWithTheMenuOpenRaisesInOrder) {
  Start();
  Key(Key::E);
  Watch();
  selector->Enable(false);
  // The first three are what closing by call raises. The last destroy comes from switching the
  // placer off and is raised although the ghost is already gone, so listeners must cope with a
  // destroy that has no ghost behind it.
  EXPECT_EQ(events, (std::vector<std::string>{"collapse 1", "destroy", "toggle 0", "destroy"}));
  EXPECT_FALSE(placer->isActive);
  EXPECT_FALSE(placer->canPlace);
  Key(Key::E);
  EXPECT_FALSE(selector->isOpen) << "neither key works";
  // Being disabled blocks the keys but not direct calls.
  selector->Toggle();
  EXPECT_TRUE(selector->isOpen);
  EXPECT_TRUE(menu->cv->blocksRaycasts);
  selector->Toggle(false);
  EXPECT_FALSE(menu->cv->blocksRaycasts);
}

TEST_F(MenuTest, TheControlPanelLogsEveryNotificationInOrder) {
  SceneObject* panel = rt.CreateObject("Panel");
  auto* calls = panel->AddComponent<ExternalCalls>();
  calls->op = placer;
  calls->os = selector;
  Start();
  Key(Key::E);
  // Drops the lines from start-up and from opening the menu, so the list below begins with the
  // placing.
  rt.log().Clear();
  placer->PlaceGhostObject();
  selector->UseItem(1);
  selector->Toggle(false);
  std::vector<std::string> infos;
  // Lines that begin with "Created: " report new objects and are left out. "Created ghost" has no
  // colon and stays.
  for (const auto& e : rt.log().Entries())
    if (e.level == common::LogLevel::Info && e.text.rfind("Created: ", 0) != 0) infos.push_back(e.text);
  // Three lines for each of the three calls: placing logs placed, deleted, created; choosing logs
  // deleted, created, selected; closing logs collapsed, deleted, inactive. Closing by call
  // collapses the menu before the ghost goes, unlike closing by key.
  const std::vector<std::string> expected = {"Placed Item", "Deleted ghost", "Created ghost", "Deleted ghost",
                                             "Created ghost", "Selected: 1", "Selection menu is collapsed: True",
                                             "Deleted ghost", "Selection menu is active: False"};
  EXPECT_EQ(infos, expected);
}

TEST_F(MenuTest, ControlPanelRecordsAndButtonsWithoutReadingBack) {
  SceneObject* panel = rt.CreateObject("Panel");
  auto* calls = panel->AddComponent<ExternalCalls>();
  calls->op = placer;
  calls->os = selector;
  placer->SetRotaionMode(BuildSystem::RotationMode::continuous);
  Start();
  calls->SwapRotationMode();
  EXPECT_TRUE(placer->faceMe) << "the first press offers face-me whatever the placer was in";
  calls->SwapPlaceMode();
  EXPECT_TRUE(placer->placeInScreenCenter);
  calls->SwapPlaceMode();
  EXPECT_FALSE(placer->placeInScreenCenter);
  // One press switches off both: disabling the selector takes the placer with it, and the panel's
  // two records follow.
  calls->ToggleEnableOS();
  EXPECT_FALSE(calls->opStatus);
  EXPECT_FALSE(calls->osStatus);
  EXPECT_FALSE(selector->isActive);
  EXPECT_FALSE(placer->isActive);
  calls->ToggleOP();
  EXPECT_TRUE(placer->canPlace) << "the panel's toggle works on a disabled placer";
  Key(Key::H);
  EXPECT_TRUE(calls->hide);
  Key(Key::H);
  EXPECT_FALSE(calls->hide);
}

// Panel units against screen pixels: a desktop window keeps its pixels, a bigger one grows
// with the screen's height like the Builder's canvas, a known density holds a button between 7
// and 15 mm, and nine rows (six buttons, the three-row label) always fit the screen's height.
TEST(ControlPanelScale, ButtonsKeepAFingersSizeAndTheColumnFitsTheScreen) {
  struct Case {
    const char* what;
    common::Vector2 screen;
    float dpi;
    float scale;
    float buttonMm;  // 0 where the density is unknown
  };
  const float mm = 25.4f;
  // Without a density the scale is height / 720, but at least 1 until the fit applies. On the
  // tablet 1200 / 720 makes a button 83.3 pixels or 16.3 mm, so it is cut to 15 mm. At 460 dpi the
  // same button is 4.6 mm and grows to 7 mm. The fit, height / 450, is applied last and wins: at
  // 1080 pixels it allows 2.4, which leaves a button at 6.6 mm, under the lower bound.
  const Case cases[] = {
      {"desktop 1280 x 720", {1280, 720}, 0, 1.0f, 0},
      {"desktop window 2400 x 1080, as the canvas", {2400, 1080}, 0, 1.5f, 0},
      {"tablet at 130 dpi, held at 15 mm", {1600, 1200}, 130, 15.0f * 130 / mm / 50, 15.0f},
      {"4:3 phone at 460 dpi, raised to 7 mm", {1600, 1200}, 460, 7.0f * 460 / mm / 50, 7.0f},
      {"20:9 phone at 460 dpi, held by the fit", {2400, 1080}, 460, 1080.0f / 450, 50 * 2.4f / 460 * mm},
      {"short wide screen at 460 dpi, held by the fit", {2400, 600}, 460, 600.0f / 450, 0},
      {"a window shorter than the column shrinks it", {1280, 400}, 0, 400.0f / 450, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float s = ExternalCalls::UnitScale(c.screen, c.dpi, 50);
    EXPECT_NEAR(s, c.scale, 1e-4f);
    // Nine rows of 50 units must fit the height; the small allowance is for float rounding.
    EXPECT_LE(9 * 50 * s, c.screen.y + 1e-3f);
    if (c.buttonMm > 0) {
      // Pixels divided by dots per inch give inches, and 25.4 turns those into millimetres.
      EXPECT_NEAR(50 * s / c.dpi * mm, c.buttonMm, 1e-3f);
    }
  }
  ExternalCalls calls;
  // The scale is 2.4 here, so a row is 120 pixels. The column is 480 wide at the right edge, the
  // sixth button starts at 5 x 120 = 600, and the label takes the three rows from 720 to 1080.
  const auto rects = calls.Rects({2400, 1080}, 460);
  ASSERT_EQ(rects.size(), 7u);
  EXPECT_FLOAT_EQ(rects[0].x, 2400 - 480);
  EXPECT_FLOAT_EQ(rects[5].y, 600);
  EXPECT_FLOAT_EQ(rects[5].yMax(), rects[6].y) << "the last button meets the label";
  EXPECT_FLOAT_EQ(rects[6].yMax(), 1080);
}

TEST_F(MenuTest, StartUpProblemsAreReported) {
  // Swapped in before the first frame, because the list is examined at start-up.
  selector->buildObjectList = std::make_shared<BuildSystem::BuildItemContainer>();
  Frames(1);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Please add some some Items to list"}));
  EXPECT_FALSE(placer->objectToPlace);
}

TEST_F(MenuTest, WithoutAMenuTheKeyStillFlipsTheStateAndLogs) {
  selector->BuilderMenuPrefab = nullptr;
  Watch();
  // Start is not used here: it asserts that a menu exists.
  Frames(1);
  Key(Key::E);
  EXPECT_TRUE(selector->isOpen);
  // The first message comes from start-up and the other two from E. With no menu the first item
  // was not made current, so the placer has nothing to make a ghost from. It complains before the
  // selector does, as it runs first.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Missing BuilderMenuPrefab, please assign it!",
                                                "No item to instantiate! Aborting ghost creation.",
                                                "Missing UI for ObjectSelector!"}));
}

}  // namespace
}  // namespace building_test
