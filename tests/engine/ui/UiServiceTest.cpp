// The UI service: layout, pointer events from the input service, the event system's queries,
// the immediate-mode GUI and the font.
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

using namespace uitest;
using engine::input::InputEvent;
using engine::ui::ScreenRect;

namespace {

// Draws one immediate-mode button and counts its clicks, and a label.
class GuiPanel : public engine::Component {
 public:
  int clicks = 0;
  int passes = 0;
  void OnGui() override {
    auto* gui = engine::ui::ImmediateGui::Of(runtime());
    ++passes;
    engine::ui::GuiStyle style;
    if (gui->Button({1080, 0, 200, 50}, "Toggle Obj Placer", style)) ++clicks;
    gui->Label({1080, 570, 200, 150}, "Open Build Menu: E\nCollapse Menu: Q", style);
  }
};

// One button in units of twice the pixel: at the right edge of the screen as the pass reports
// it in units, and what scale each pass began with.
class ScaledGuiPanel : public engine::Component {
 public:
  int clicks = 0;
  std::vector<float> startScales;
  common::Vector2 unitScreen;
  void OnGui() override {
    auto* gui = engine::ui::ImmediateGui::Of(runtime());
    startScales.push_back(gui->scale());
    gui->SetScale(2.0f);
    unitScreen = {gui->screenWidth(), gui->screenHeight()};
    if (gui->Button({gui->screenWidth() - 200, 0, 200, 50}, "Toggle Obj Placer", {})) ++clicks;
  }
};

// A full-screen canvas at the reference size of 1280 x 720, with an event system.
const char* kCanvas = R"(
  {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "button", "name": "Button", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                           "position": [100, -100], "size": [200, 80]}},
        {"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                                                    {"type": "Text", "fields": {"text": "Apply"}}]}]},
    {"id": "glass", "name": "Glass", "components": [
        {"type": "CanvasGroup", "fields": {"blocksRaycasts": false}},
        {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "size": [200, 200]}},
        {"type": "Image"}]},
    {"id": "toggle", "name": "Toggle", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [100, 100]}},
        {"type": "Toggle"}]},
    {"id": "slider", "name": "Slider", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 60]}},
        {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10}}]},
    {"id": "dropdown", "name": "Dropdown", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [300, 60]}},
        {"type": "Dropdown", "fields": {"options": ["Low", "Medium", "High"]}}]}
  ]}
)";

}  // namespace

class UiServiceTest : public UiTest {
 protected:
  void Install(common::Vector2 screen = {1280, 720}) {
    input = &engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
    engine::ui::UiOptions o;
    o.headlessScreen = screen;
    ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt(), o));
  }
  // Screen points here are pixels with the origin at the bottom left, as input gives them.
  void Move(common::Vector2 p) { input->Queue(InputEvent::PointerMove(p, {})); }
  void Press(common::Vector2 p) {
    Move(p);
    input->Queue(InputEvent::ButtonDown(0));
  }
  void Release() { input->Queue(InputEvent::ButtonUp(0)); }
  void Frame() { rt().Tick(1.0f / 60.0f); }
  template <class T>
  T* Get(const char* path) {
    return rt().Find(path)->GetComponent<T>();
  }

  engine::input::Input* input = nullptr;
  engine::ui::UiService* ui = nullptr;
};

TEST_F(UiServiceTest, RectanglesFollowAnchorsAndScaleWithTheScreen) {
  for (float k : {1.0f, 2.0f, 0.5f}) {
    SCOPED_TRACE(k);
    rt_.reset();
    Install({1280 * k, 720 * k});
    ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
    ui->Layout();
    EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Button")->screenRect(), (ScreenRect{100 * k, 100 * k, 200 * k, 80 * k}));
    EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Button/Label")->screenRect(), (ScreenRect{100 * k, 100 * k, 200 * k, 80 * k}));
    EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Toggle")->screenRect(), (ScreenRect{1180 * k, 0, 100 * k, 100 * k}));
    EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Slider")->screenRect(), (ScreenRect{0, 660 * k, 400 * k, 60 * k}));
  }
  // A wider screen of the same height: the canvas blends the two ratios.
  EXPECT_FLOAT_EQ(engine::ui::Canvas::ScaleFor({2560, 720}, {1280, 720}, 0.5f), std::sqrt(2.0f));
  EXPECT_FLOAT_EQ(engine::ui::Canvas::ScaleFor({2560, 720}, {1280, 720}, 1.0f), 1.0f);
}

TEST_F(UiServiceTest, GridPlacesChildrenRowByRow) {
  Install();
  ASSERT_TRUE(LoadScene(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Grid", "components": [
         {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
         {"type": "GridLayout", "fields": {"cellSize": [100, 50], "spacing": [10, 20], "paddingLeft": 5, "paddingTop": 7,
                                           "constraintCount": 2}}],
       "children": [
         {"name": "A", "components": [{"type": "RectLayout"}]},
         {"name": "B", "components": [{"type": "RectLayout"}]},
         {"name": "Skipped", "active": false, "components": [{"type": "RectLayout"}]},
         {"name": "C", "components": [{"type": "RectLayout"}]}]}]})"))
      << LastError();
  ui->Layout();
  EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Grid/A")->screenRect(), (ScreenRect{5, 7, 100, 50}));
  EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Grid/B")->screenRect(), (ScreenRect{115, 7, 100, 50}));
  EXPECT_EQ(Get<engine::ui::RectLayout>("Canvas/Grid/C")->screenRect(), (ScreenRect{5, 77, 100, 50}));
}

TEST_F(UiServiceTest, APressAndReleaseInOneFrameClicksAndLeavesTheButtonNotHeld) {
  Install();
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  auto* button = Get<engine::ui::Button>("Canvas/Button");
  std::vector<std::string> seen;
  button->onPress.AddListener([&] { seen.push_back("press"); });
  button->onRelease.AddListener([&] { seen.push_back("release"); });
  button->onClick.AddListener([&] { seen.push_back("click"); });
  Frame();

  // On the label inside the button: the press goes to the button.
  Press({150, 720 - 150});
  Release();
  Frame();
  EXPECT_FALSE(button->held);
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "click"}));

  // Held across frames: held in each of them.
  seen.clear();
  Press({150, 720 - 150});
  Frame();
  EXPECT_TRUE(button->held);
  Frame();
  EXPECT_TRUE(button->held);
  // Released elsewhere: the press ends but is no click.
  Move({900, 300});
  Release();
  Frame();
  EXPECT_FALSE(button->held);
  EXPECT_EQ(seen, (std::vector<std::string>{"press", "release"}));
}

TEST_F(UiServiceTest, PressListenersHearPressesOnControlsOnlyUntilRemoved) {
  Install();
  ASSERT_TRUE(LoadScene(R"(
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [200, 200]}},
          {"type": "Joystick"}]},
      {"name": "Picture", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "size": [200, 200]}},
          {"type": "Image"}]},
      {"name": "Button", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [100, 100]}},
          {"type": "Button"}]}]})"))
      << LastError();
  Frame();
  std::vector<std::string> heard;
  const int id = ui->AddPressListener([&](engine::SceneObject& o) { heard.push_back(o.name()); });
  auto tap = [&](common::Vector2 at) {
    Press(at);
    Frame();
    Release();
    Frame();
  };
  tap({50, 670});   // the button
  tap({100, 100});  // the stick
  tap({1180, 100}); // a picture
  tap({640, 360});  // nothing
  EXPECT_EQ(heard, std::vector<std::string>{"Button"});
  ui->RemovePressListener(id);
  tap({50, 670});
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(UiServiceTest, PointerOverUiAndTheSelectedElement) {
  Install();
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  auto* events = Get<engine::ui::EventSystem>("EventSystem");
  Frame();
  struct Case {
    const char* where;
    common::Vector2 point;
    bool over;
  };
  const Case cases[] = {
      {"on the button", {150, 720 - 150}, true},
      {"on the button's far edge (outside)", {300, 720 - 150}, false},
      {"on an image that does not block rays", {640, 50}, false},
      {"on the toggle", {1250, 700}, true},
      {"on nothing", {900, 300}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Move(c.point);
    Frame();
    EXPECT_EQ(events->IsPointerOverUI(), c.over);
    EXPECT_EQ(events->IsPointOverUI(c.point), c.over);
  }

  Press({150, 720 - 150});
  Release();
  Frame();
  EXPECT_EQ(events->currentSelected(), rt().Find("Canvas/Button"));
  Press({900, 300});
  Release();
  Frame();
  EXPECT_EQ(events->currentSelected(), nullptr);

  // A switched-off canvas is not there for the pointer.
  Get<engine::ui::Canvas>("Canvas")->SetEnabled(false);
  Move({150, 720 - 150});
  Frame();
  EXPECT_FALSE(events->IsPointerOverUI());
}

TEST_F(UiServiceTest, WithoutAnEventSystemTheControlsGetNoPointerEvents) {
  Install();
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  rt().Find("EventSystem")->SetActive(false);
  auto* button = Get<engine::ui::Button>("Canvas/Button");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Press({150, 720 - 150});
  Release();
  Frame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiServiceTest, TogglesSlidersAndDropDownListsAnswerThePointer) {
  Install();
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  Frame();
  auto* toggle = Get<engine::ui::Toggle>("Canvas/Toggle");
  Press({1230, 670});
  Release();
  Frame();
  EXPECT_TRUE(toggle->isOn);

  auto* slider = Get<engine::ui::Slider>("Canvas/Slider");
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  Press({100, 30});  // a quarter along
  Frame();
  Move({300, 30});   // dragged to three quarters
  Frame();
  Release();
  Frame();
  EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f}));

  // The list opens below itself; a press on its third row chooses it.
  auto* dropdown = Get<engine::ui::Dropdown>("Canvas/Dropdown");
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  Press({640, 360});
  Release();
  Frame();
  EXPECT_TRUE(dropdown->expanded());
  // Rows are 60 pixels high from y = 390 (top-left origin): the third is 510..570.
  EXPECT_TRUE(Get<engine::ui::EventSystem>("EventSystem")->IsPointOverUI({640, 720 - 540}));
  Press({640, 720 - 540});
  Release();
  Frame();
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_EQ(dropdown->shownText(), "High");
  // Opened and closed by a press elsewhere: nothing is chosen and nothing under it is pressed.
  Press({640, 360});
  Release();
  Frame();
  int buttonClicks = 0;
  Get<engine::ui::Button>("Canvas/Button")->onClick.AddListener([&] { ++buttonClicks; });
  Press({150, 720 - 150});
  Release();
  Frame();
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(buttonClicks, 0);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(UiServiceTest, JoysticksReportADirectionPerFinger) {
  Install();
  ASSERT_TRUE(LoadScene(R"(
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Fixed", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [200, 200]}},
          {"type": "Joystick", "fields": {"kind": 0, "deadZone": 0.1}}]},
      {"name": "Variable", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0, 0], "size": [0, 0]}},
          {"type": "Joystick", "fields": {"kind": 1}}]},
      {"name": "Button", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [100, 100]}},
          {"type": "Button"}]}]})"))
      << LastError();
  Frame();
  auto* fixed = Get<engine::ui::Joystick>("Canvas/Fixed");
  auto* variable = Get<engine::ui::Joystick>("Canvas/Variable");
  auto* button = Get<engine::ui::Button>("Canvas/Button");

  // Fixed base at (100, 100) with radius 100; the variable base jumps to where finger 1 lands.
  input->Queue(InputEvent::TouchDown(0, {150, 100}));
  input->Queue(InputEvent::TouchDown(1, {900, 300}));
  input->Queue(InputEvent::TouchDown(2, {50, 670}));
  Frame();
  EXPECT_NEAR(fixed->Direction().x, 0.5f, 1e-5f);
  EXPECT_NEAR(fixed->Direction().y, 0.0f, 1e-5f);
  EXPECT_EQ(variable->Direction(), common::Vector2{});
  EXPECT_TRUE(button->held);

  input->Queue(InputEvent::TouchMove(0, {100, 105}));   // inside the dead zone
  input->Queue(InputEvent::TouchMove(1, {960, 380}));   // the ring is 200 across: (0.6, 0.8)
  Frame();
  EXPECT_EQ(fixed->Direction(), common::Vector2{});
  EXPECT_NEAR(variable->Direction().x, 0.6f, 1e-5f);
  EXPECT_NEAR(variable->Direction().y, 0.8f, 1e-5f);
  input->Queue(InputEvent::TouchMove(1, {900, 600}));   // far up: clamped to length 1
  Frame();
  EXPECT_NEAR(variable->Direction().x, 0.0f, 1e-5f);
  EXPECT_NEAR(variable->Direction().y, 1.0f, 1e-5f);

  input->Queue(InputEvent::TouchUp(1, {900, 600}));
  Frame();
  Frame();  // a lifted finger ends in the frame after its last move
  EXPECT_EQ(variable->Direction(), common::Vector2{});
  EXPECT_FALSE(variable->pressed());
  EXPECT_TRUE(fixed->pressed());
}

TEST_F(UiServiceTest, ImmediateGuiButtonsReportAClickOnceInThePassThatSeesIt) {
  Install();
  auto* panel = rt().CreateObject("Panel")->AddComponent<GuiPanel>();
  Frame();
  EXPECT_EQ(panel->passes, 1);
  // GUI rectangles are top-left based: the button spans y 0..50, i.e. input y 670..720.
  Press({1180, 700});
  Frame();
  EXPECT_EQ(panel->clicks, 0);  // pressed, not yet released
  Release();
  Frame();
  EXPECT_EQ(panel->clicks, 1);
  Frame();
  EXPECT_EQ(panel->clicks, 1);
  // A tap inside one frame still clicks, once.
  Press({1180, 700});
  Release();
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(panel->clicks, 2);
  // Released outside the button: no click.
  Press({1180, 700});
  Frame();
  Move({600, 300});
  Release();
  Frame();
  Frame();
  EXPECT_EQ(panel->clicks, 2);
  // Calls outside a pass draw nothing and say so once.
  EXPECT_FALSE(ui->gui().Button({0, 0, 10, 10}, "x", {}));
  EXPECT_FALSE(ui->gui().Button({0, 0, 10, 10}, "x", {}));
  EXPECT_EQ(rt().log().Count("GUI button called outside a GUI pass; nothing is drawn"), 1);
}

TEST_F(UiServiceTest, AScaledImmediatePassTakesUnitsAndEveryPassStartsInPixels) {
  Install();
  auto* panel = rt().CreateObject("Panel")->AddComponent<ScaledGuiPanel>();
  Frame();
  EXPECT_EQ(panel->unitScreen, (common::Vector2{640, 360}));
  // The button is 400 x 100 pixels at the top right: x 880..1280, input y 620..720. A press
  // at x 1000 misses it were the rectangle taken as pixels (1080..1280).
  Press({1000, 640});
  Frame();
  Release();
  Frame();
  EXPECT_EQ(panel->clicks, 1);
  Press({860, 640});  // left of it
  Frame();
  Release();
  Frame();
  EXPECT_EQ(panel->clicks, 1);
  for (float s : panel->startScales) EXPECT_FLOAT_EQ(s, 1.0f);
  // A scale no screen can have is taken as pixels.
  Frame();
  ui->gui().SetScale(0.0f);
  EXPECT_FLOAT_EQ(ui->gui().scale(), 1.0f);
  ui->gui().SetScale(std::nanf(""));
  EXPECT_FLOAT_EQ(ui->gui().scale(), 1.0f);
}

TEST_F(UiServiceTest, TheFontShowsLatinAndCyrillic) {
  Install();
  EXPECT_TRUE(ui->CanShow("Apply Высокое Среднее Низкое Минимальное Ошибка Ёё"));
  EXPECT_TRUE(ui->CanShow("Качество — «Высокое», № 2… “ok” – 5 €"));
  EXPECT_FALSE(ui->CanShow("日本"));
  EXPECT_EQ(rt().log().CountLevel(common::LogLevel::Error), 0);
}

TEST_F(UiServiceTest, AMissingFontIsLoggedAndTextStillWorks) {
  input = &engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
  engine::ui::UiOptions o;
  o.fontPath = "fonts/Missing.ttf";
  ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt(), o));
  EXPECT_TRUE(rt().log().Contains(common::LogLevel::Error,
                                  "UI font fonts/Missing.ttf could not be read; texts fall back to a font without Cyrillic"));
  EXPECT_TRUE(ui->CanShow("Apply"));
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  Frame();
}

TEST_F(UiServiceTest, AListLongerThanTheScreenKeepsEveryOptionWithinReach) {
  Install();
  ASSERT_TRUE(LoadScene(R"(
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Modes", "components": [
          {"type": "RectLayout", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "size": [300, 60]}},
          {"type": "Dropdown"}]}]})"))
      << LastError();
  auto* modes = Get<engine::ui::Dropdown>("Canvas/Modes");
  std::vector<std::string> options;
  for (int i = 0; i < 30; ++i) options.push_back("mode " + std::to_string(i));
  modes->AddOptions(options);
  Frame();
  // 30 rows of 60 pixels would run 1080 pixels down a screen of 720: they share its height.
  struct Case {
    float fromTop;
    int option;
  };
  for (const Case c : {Case{719.0f, 29}, Case{1.0f, 0}, Case{12.0f * 24.0f + 2.0f, 12}}) {
    SCOPED_TRACE(c.option);
    Press({640, 360});
    Release();
    Frame();
    ASSERT_TRUE(modes->expanded());
    Press({640, 720 - c.fromTop});
    Release();
    Frame();
    EXPECT_EQ(modes->value, c.option);
  }
}

TEST_F(UiServiceTest, TheCursorPictureAndItsHotSpotAreKeptAndShownWhereTheSystemCan) {
  Install();
  auto arrow = std::make_shared<engine::render::Texture>(16, 16, common::Colour{1, 0, 0, 1});
  // Without a window the choice waits for one.
  EXPECT_FALSE(ui->SetCursor(arrow, {3, 5}));
  EXPECT_EQ(ui->cursor(), arrow);
  EXPECT_EQ(ui->cursorHotSpot(), (common::Vector2{3, 5}));

  // With a video system that has a mouse cursor (a desktop, or Xvfb) the picture is shown.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
  SDL_Cursor* system = SDL_GetCursor();
  const bool shown = ui->SetCursor(arrow, {3, 5});
  if (shown) {
    EXPECT_NE(SDL_GetCursor(), system);
    // A hot spot outside the picture is brought inside it rather than refused.
    EXPECT_TRUE(ui->SetCursor(arrow, {40, -2}));
    EXPECT_TRUE(ui->SetCursor(nullptr, {}));
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
  }
  rt_.reset();  // frees the cursor while video is still up
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!shown) GTEST_SKIP() << "this video driver shows no cursor pictures";
}

TEST_F(UiServiceTest, CanvasGroupsDecideWhetherTheirControlsTakeInputAndBlockThePointer) {
  struct Case {
    const char* group;
    bool over;    // the pointer counts as over the UI
    bool clicks;  // the button inside reacts
  };
  const Case cases[] = {
      {R"({"interactable": true, "blocksRaycasts": true})", true, true},
      {R"({"interactable": false, "blocksRaycasts": true})", true, false},
      {R"({"interactable": true, "blocksRaycasts": false})", false, false},
      {R"({"alpha": 0, "interactable": true, "blocksRaycasts": true})", true, true},  // invisible is not absent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    rt_.reset();
    Install();
    ASSERT_TRUE(LoadScene(std::string(R"(
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "CanvasGroup", "fields": )") + c.group + R"(},
            {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}}],
         "children": [{"name": "Ok", "components": [
            {"type": "RectLayout", "fields": {"size": [200, 100]}}, {"type": "Button"}]}]}]})"))
        << LastError();
    int clicks = 0;
    Get<engine::ui::Button>("Canvas/Panel/Ok")->onClick.AddListener([&] { ++clicks; });
    Frame();
    Press({640, 360});
    Release();
    Frame();
    EXPECT_EQ(Get<engine::ui::EventSystem>("EventSystem")->IsPointerOverUI(), c.over);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
  }
}

TEST_F(UiServiceTest, ControlsWorkWhetherTheyOrTheServiceCameFirstAndAfterTheirCanvasReturns) {
  // The scene first, the UI service after it.
  input = &engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
  ASSERT_TRUE(LoadScene(kCanvas)) << LastError();
  ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt()));
  int clicks = 0;
  Get<engine::ui::Button>("Canvas/Button")->onClick.AddListener([&] { ++clicks; });
  auto click = [&] {
    Press({150, 720 - 150});
    Release();
    Frame();
  };
  click();
  EXPECT_EQ(clicks, 1);

  // A canvas switched off and on again, and its object made inactive and active again.
  auto* canvas = Get<engine::ui::Canvas>("Canvas");
  canvas->SetEnabled(false);
  click();
  EXPECT_EQ(clicks, 1);
  canvas->SetEnabled(true);
  click();
  EXPECT_EQ(clicks, 2);
  canvas->object().SetActive(false);
  Frame();
  EXPECT_FALSE(ui->IsPointOverUI({150, 720 - 150}));
  canvas->object().SetActive(true);
  click();
  EXPECT_EQ(clicks, 3);

  // The same for the event system.
  engine::SceneObject* events = rt().Find("EventSystem");
  events->SetActive(false);
  click();
  EXPECT_EQ(clicks, 3);
  events->SetActive(true);
  click();
  EXPECT_EQ(clicks, 4);
}
