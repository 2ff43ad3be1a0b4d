// The held on-screen button and the cursor picture, through the UI service and replayed input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/CursorChanger.h"
#include "camera/FixedButton.h"
#include "engine/core/FieldTraits.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiService.h"
#include "weapons/GameFixture.h"

namespace game_test {
namespace {

using common::Vector2;
using engine::input::InputEvent;

// Puts one button on a canvas, so a test needs only queued input events and frames to press it.
class OnScreenControlsTest : public GameFixture {
 protected:
  OnScreenControlsTest() {
    ui = rt.AddService(std::make_unique<engine::ui::UiService>(rt));
    rt.CreateObject("EventSystem")->AddComponent<engine::ui::EventSystem>();
    SceneObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    SceneObject* o = rt.CreateObject("Jump", canvas);
    auto* r = o->AddComponent<engine::ui::RectLayout>();
    // With anchors and pivot all zero and a size of 200 by 200, the button reaches from 0 to 200
    // on both axes. The point (100, 100) used below lies inside it and (900, 500) outside.
    r->anchorMin = r->anchorMax = r->pivot = {0.0f, 0.0f};
    r->size = {200.0f, 200.0f};
    button = o->AddComponent<camera::FixedButton>();
    // One frame passes before any input, so the press tests begin with objects that have already
    // been through a tick.
    Frames(1);
  }

  engine::ui::UiService* ui = nullptr;
  camera::FixedButton* button = nullptr;
};

TEST_F(OnScreenControlsTest, FixedButtonIsPressedOnlyWhileAPressOnItLasts) {
  const Vector2 on{100, 100}, off{900, 500};
  // The events queued ahead of one frame, and the value Pressed must have once that frame has run.
  struct Step {
    std::vector<InputEvent> events;
    bool pressed;
  };
  struct Case {
    const char* name;
    std::vector<Step> frames;
  };
  // Pressed is read only after a frame, so a down and up in the same frame must read false. In the
  // slide case the finger ends at (900, 500), yet the button stays down until the finger lifts.
  const std::vector<Case> cases = {
      {"the mouse pressed and released within one frame",
       {{{InputEvent::PointerMove(on, {}), InputEvent::ButtonDown(0), InputEvent::ButtonUp(0)}, false}, {{}, false}}},
      {"a finger held across frames",
       {{{InputEvent::TouchDown(0, on)}, true}, {{}, true}, {{}, true}, {{InputEvent::TouchUp(0, on)}, false}}},
      {"a finger that slides off keeps it down until lifted",
       {{{InputEvent::TouchDown(0, on)}, true}, {{InputEvent::TouchMove(0, off)}, true}, {{InputEvent::TouchUp(0, off)}, false}}},
      {"the mouse held and released",
       {{{InputEvent::PointerMove(on, {}), InputEvent::ButtonDown(0)}, true}, {{}, true}, {{InputEvent::ButtonUp(0)}, false}}},
      {"a press beside it", {{{InputEvent::TouchDown(0, off)}, false}, {{InputEvent::TouchUp(0, off)}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      for (const InputEvent& e : c.frames[i].events) input->Queue(e);
      Frames(1);
      EXPECT_EQ(button->Pressed, c.frames[i].pressed) << "frame " << i;
    }
    // The cases share one button and one input, so two frames without new events keep them apart.
    Frames(2);
  }
}

TEST_F(OnScreenControlsTest, CursorChangerShowsItsPictureWithTheHotSpotAtTheTopLeft) {
  engine::ReadContext ctx = engine::ReadContext::Detached(rt);
  auto* changer = rt.CreateObject("Cursor")->AddComponent<camera::CursorChanger>();
  ASSERT_TRUE(engine::FieldTraits<std::shared_ptr<engine::render::Texture>>::Read("textures/cursor.png", changer->cursor, ctx))
      << ctx.error;
  // Adding the component and filling its field must not change the cursor yet; the frame that
  // follows does.
  EXPECT_EQ(ui->cursor(), nullptr);
  Frames(1);
  EXPECT_EQ(ui->cursor(), changer->cursor);
  EXPECT_EQ(ui->cursorHotSpot(), (Vector2{0, 0}));
  // The picture's tip is its top left texel.
  EXPECT_GT(changer->cursor->GetPixel(0, 0).a, 0.5f);
}

}  // namespace
}  // namespace game_test
