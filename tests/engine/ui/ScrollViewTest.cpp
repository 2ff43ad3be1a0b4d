// A scroll view: a list taller than its viewport slides under it, only its visible part is
// drawn and hit, and a drag (finger or mouse) or the wheel moves it while a tap still clicks.
#include <memory>
#include <string>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

using namespace uitest;
using engine::input::InputEvent;
using engine::ui::ScreenRect;

namespace {

// A viewport of 300 x 250 at (100, 100) from the top left of a 1280 x 720 screen, holding a
// column of five buttons 100 high, 120 apart: 580 of content, so it moves up to 330.
const char* kList = R"(
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "View", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                           "position": [100, -100], "size": [300, 250]}},
        {"type": "ScrollView"}],
     "children": [{"name": "List", "components": [
        {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
        {"type": "GridLayout", "fields": {"cellSize": [300, 100], "spacing": [0, 20], "constraintCount": 1}}],
      "children": [
        {"name": "B0", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
        {"name": "B1", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
        {"name": "B2", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
        {"name": "B3", "components": [{"type": "RectLayout"}, {"type": "Button"}]},
        {"name": "B4", "components": [{"type": "RectLayout"}, {"type": "Button"}]}]}]}]}
)";

class ScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    input = &engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
    ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt()));
    ASSERT_TRUE(LoadScene(kList)) << LastError();
    view = rt().Find("Canvas/View")->GetComponent<engine::ui::ScrollView>();
    for (int i = 0; i < 5; ++i)
      Button(i)->onClick.AddListener([this, i] { clicks += std::to_string(i); });
    Frame();
  }
  void Frame() { rt().Tick(1.0f / 60.0f); }
  engine::ui::Button* Button(int i) {
    std::string path = "Canvas/View/List/B";
    path += static_cast<char>('0' + i);
    return rt().Find(path)->GetComponent<engine::ui::Button>();
  }
  ScreenRect Rect(int i) { return Button(i)->GetComponent<engine::ui::RectLayout>()->screenRect(); }
  // Input points: origin at the bottom left.
  static common::Vector2 Up(float x, float topY) { return {x, 720.0f - topY}; }
  std::string Hit(float x, float topY) {
    engine::SceneObject* o = ui->ObjectAt(Up(x, topY));
    return o ? o->name() : "nothing";
  }

  engine::input::Input* input = nullptr;
  engine::ui::UiService* ui = nullptr;
  engine::ui::ScrollView* view = nullptr;
  std::string clicks;
};

TEST_F(ScrollViewTest, TheContentMovesUpWithinItsRangeAndOnlyItsVisiblePartIsHit) {
  EXPECT_FLOAT_EQ(view->contentHeight(), 580.0f);
  EXPECT_FLOAT_EQ(view->maxScroll(), 330.0f);
  EXPECT_EQ(Rect(2), (ScreenRect{100, 340, 300, 100}));
  EXPECT_EQ(Hit(200, 345), "B2");       // the ten pixels of it inside the viewport
  EXPECT_EQ(Hit(200, 360), "nothing");  // the rest lies below the viewport
  EXPECT_EQ(Hit(200, 90), "nothing");

  view->scroll = 1000.0f;  // past the end: held at the last row
  Frame();
  EXPECT_FLOAT_EQ(view->scroll, 330.0f);
  EXPECT_EQ(Rect(4), (ScreenRect{100, 250, 300, 100}));
  EXPECT_EQ(Hit(200, 300), "B4");
  EXPECT_EQ(Hit(200, 95), "nothing");  // B2's top slid above the viewport

  // The content shrinks: the scroll follows it back.
  Button(4)->object().SetActive(false);
  Button(3)->object().SetActive(false);
  Frame();
  EXPECT_FLOAT_EQ(view->maxScroll(), 90.0f);
  EXPECT_FLOAT_EQ(view->scroll, 90.0f);
}

TEST_F(ScrollViewTest, ADragMovesTheListWithoutClickingAndATapThatWobblesStillClicks) {
  struct Way {
    const char* what;
    bool touch;
  };
  for (const Way& way : {Way{"finger", true}, Way{"mouse", false}}) {
    SCOPED_TRACE(way.what);
    view->scroll = 0.0f;
    clicks.clear();
    Frame();
    auto down = [&](common::Vector2 p) {
      if (way.touch) {
        input->Queue(InputEvent::TouchDown(0, p));
      } else {
        input->Queue(InputEvent::PointerMove(p, {}));
        input->Queue(InputEvent::ButtonDown(0));
      }
      Frame();
    };
    auto move = [&](common::Vector2 p) {
      input->Queue(way.touch ? InputEvent::TouchMove(0, p) : InputEvent::PointerMove(p, {}));
      Frame();
    };
    auto up = [&](common::Vector2 p) {
      if (way.touch) {
        input->Queue(InputEvent::TouchUp(0, p));
      } else {
        input->Queue(InputEvent::PointerMove(p, {}));
        input->Queue(InputEvent::ButtonUp(0));
      }
      Frame();
      Frame();
    };
    // Pressed on B0, dragged up 120 pixels: the list follows from the first pixel past the slack.
    down(Up(250, 150));
    move(Up(250, 145));
    EXPECT_FLOAT_EQ(view->scroll, 0.0f);
    move(Up(250, 100));
    EXPECT_FLOAT_EQ(view->scroll, 50.0f);
    move(Up(250, 30));
    EXPECT_FLOAT_EQ(view->scroll, 120.0f);
    EXPECT_FALSE(Button(0)->held);
    up(Up(250, 30));
    EXPECT_EQ(clicks, "");
    // B1 is now where B0 was; a tap that wobbles by a few pixels presses it.
    down(Up(250, 150));
    move(Up(252, 156));
    up(Up(252, 156));
    EXPECT_FLOAT_EQ(view->scroll, 120.0f);
    EXPECT_EQ(clicks, "1");
  }
}

TEST_F(ScrollViewTest, TheWheelMovesTheListUnderTheMouseOnly) {
  input->Queue(InputEvent::PointerMove(Up(250, 200), {}));
  input->Queue(InputEvent::Wheel({0, -1}));  // a notch towards the player: further down the list
  Frame();
  EXPECT_FLOAT_EQ(view->scroll, view->wheelStep);
  input->Queue(InputEvent::Wheel({0, 3}));
  Frame();
  EXPECT_FLOAT_EQ(view->scroll, 0.0f);
  input->Queue(InputEvent::PointerMove(Up(800, 200), {}));
  input->Queue(InputEvent::Wheel({0, -1}));
  Frame();
  EXPECT_FLOAT_EQ(view->scroll, 0.0f);
}

}  // namespace
