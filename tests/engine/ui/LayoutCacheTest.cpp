// When the UI lays out, and that the components it keeps between frames follow the hierarchy:
// a frame that changes nothing lays out nothing, a change made by a script is laid out (once)
// in the frame that made it, and controls that come, go or lose their parts are hit as they
// are now, never through a pointer kept from before.
#include <functional>
#include <memory>
#include <string>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"

using namespace uitest;
using engine::ui::ScreenRect;

namespace {

const char* kPanel = R"(
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [
        {"type": "CanvasGroup"},
        {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [400, 300]}}],
     "children": [
        {"name": "Button", "components": [
            {"type": "RectLayout", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "size": [200, 80]}},
            {"type": "Image"}, {"type": "Button"}]}]}]}
)";

// Moves the button 10 reference pixels right in every frame, as an animated menu would.
class Slide : public engine::Component {
 public:
  void OnFrame() override { GetComponent<engine::ui::RectLayout>()->position.x += 10.0f; }
};

class LayoutCacheTest : public UiTest {
 protected:
  void Install() {
    engine::input::InstallInput(rt(), engine::input::InputSourceKind::Replay);
    ui = rt().AddService(std::make_unique<engine::ui::UiService>(rt()));
    ASSERT_TRUE(LoadScene(kPanel));
    Frame();
  }
  void Frame() { rt().Tick(1.0f / 60.0f); }
  engine::SceneObject* Button() { return rt().Find("Canvas/Panel/Button"); }
  // Top-left-origin point to the bottom-left origin that hit tests take.
  engine::SceneObject* At(float x, float y) { return ui->ObjectAt({x, 720.0f - y}); }

  engine::ui::UiService* ui = nullptr;
};

}  // namespace

TEST_F(LayoutCacheTest, AFrameLaysOutOnlyWhenSomethingChangedAndThenOnce) {
  Install();
  const uint64_t still = ui->layoutCount();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(ui->layoutCount(), still) << "a UI standing still was laid out again";

  // Changes to plain fields, made between frames: each one laid out once, in the next frame.
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  auto* rect = Button()->GetComponent<engine::ui::RectLayout>();
  auto* group = rt().Find("Canvas/Panel")->GetComponent<engine::ui::CanvasGroup>();
  auto* canvas = rt().Find("Canvas")->GetComponent<engine::ui::Canvas>();
  const Change changes[] = {
      {"a rectangle's size", [&] { rect->size.x = 300.0f; }},
      {"a group's blocking", [&] { group->blocksRaycasts = false; }},
      {"a group's opacity", [&] { group->alpha = 0.5f; }},
      {"the canvas's reference size", [&] { canvas->referenceResolution = {640.0f, 360.0f}; }},
      {"a picture's taking of the pointer", [&] { Button()->GetComponent<engine::ui::Image>()->raycastTarget = false; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const uint64_t before = ui->layoutCount();
    c.make();
    Frame();
    EXPECT_EQ(ui->layoutCount(), before + 1);
    Frame();
    EXPECT_EQ(ui->layoutCount(), before + 1);
  }
  // The last changes took effect: double scale, no blocking.
  EXPECT_EQ(rect->screenRect(), (ScreenRect{0, 0, 600, 160}));
  EXPECT_EQ(At(10, 10), nullptr);
}

TEST_F(LayoutCacheTest, AMoveMadeByAScriptIsLaidOutAndHitInTheSameFrame) {
  Install();
  Button()->AddComponent<Slide>();
  Frame();  // the script starts
  for (int i = 1; i <= 3; ++i) {
    const uint64_t before = ui->layoutCount();
    const float x = Button()->GetComponent<engine::ui::RectLayout>()->position.x;
    Frame();
    EXPECT_EQ(ui->layoutCount(), before + 1) << "frame " << i;
    // Drawn where the script put it in this frame, not a frame late.
    EXPECT_FLOAT_EQ(Button()->GetComponent<engine::ui::RectLayout>()->screenRect().x, x + 10.0f);
  }
}

TEST_F(LayoutCacheTest, HitTestsFollowControlsThatComeGoAndLoseTheirParts) {
  Install();
  ASSERT_EQ(At(10, 10), Button());

  // A control added while the game runs, under the panel.
  engine::SceneObject* added = rt().CreateObject("Added", rt().Find("Canvas/Panel"));
  auto* r = added->AddComponent<engine::ui::RectLayout>();
  r->anchorMin = r->anchorMax = r->pivot = {0.0f, 1.0f};
  r->position = {0.0f, -100.0f};
  r->size = {200.0f, 80.0f};
  added->AddComponent<engine::ui::Button>();
  Frame();
  EXPECT_EQ(At(10, 110), added);

  // Its handler removed: nothing there takes the pointer any more.
  rt().Destroy(added->GetComponent<engine::ui::Button>());
  Frame();
  EXPECT_EQ(At(10, 110), nullptr);

  // The first button's picture and handler switched off, then the whole object destroyed.
  Button()->GetComponent<engine::ui::Image>()->SetEnabled(false);
  Button()->GetComponent<engine::ui::Button>()->SetEnabled(false);
  Frame();
  EXPECT_EQ(At(10, 10), nullptr);
  Button()->GetComponent<engine::ui::Button>()->SetEnabled(true);
  Frame();
  EXPECT_EQ(At(10, 10), Button());
  rt().Destroy(Button());
  Frame();
  EXPECT_EQ(At(10, 10), nullptr);
  Frame();  // drawing and layout after the removal read no freed component (the sanitizer build)

  // Hiding the panel hides what is under it.
  rt().Find("Canvas/Panel")->SetActive(false);
  Frame();
  EXPECT_FALSE(ui->IsPointOverUI({10.0f, 600.0f}));
}
