#include "engine/platform/NoticeGui.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBridge.h"

namespace engine::platform {

ui::ScreenRect NoticeStrip(float width, float height, float dpi) {
  // The in-game menu's corner is 200 reference pixels wide on its canvas (1280 x 720, matched by
  // height), and the widest right-hand control at the top (Construction's "Items") reaches 220
  // in from the edge: 240 on each side clears both with a little room.
  constexpr float kCornerReferencePixels = 240.0f;
  const float scale = ui::Canvas::ScaleFor({width, height}, {1280.0f, 720.0f}, 1.0f, dpi);
  const float side = std::clamp(kCornerReferencePixels * scale, width * 0.1f, width * 0.3f);
  return {side, height * 0.015f, width - 2.0f * side, height * 0.085f};
}

PlatformServices& DrawNoticesWithGui(PlatformServices& platform) {
  Runtime& rt = platform.runtime();
  Notices& notices = platform.notices();
  platform.AddGuiPainter([&rt, &notices] {
    // Real time: a notice must also come and go while the game is paused.
    std::optional<std::string> text = notices.Current(rt.time().realtimeSinceStartup());
    if (!text) return;
    ui::ImmediateGui* gui = ui::ImmediateGui::Of(rt);
    if (!gui || !gui->inPass()) return;
    const float w = gui->screenWidth(), h = gui->screenHeight();
    // Along the top edge: the bottom of the screen is where the touch controls and buttons live.
    const ui::ScreenRect strip = NoticeStrip(w, h, ui::bridge::DisplayDpi(rt));
    gui->Box(strip, {0.08f, 0.08f, 0.10f, 0.88f});
    ui::GuiStyle style;
    style.fontSize = strip.height * 0.38f;
    style.textColour = {1.0f, 0.92f, 0.75f, 1.0f};
    style.labelAlignment = ui::TextAlign::MiddleCenter;
    gui->Label(strip, *text, style);
  });
  return platform;
}

}  // namespace engine::platform
