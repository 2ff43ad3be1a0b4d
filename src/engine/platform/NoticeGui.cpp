#include "engine/platform/NoticeGui.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/ImmediateGui.h"

namespace engine::platform {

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
    const ui::ScreenRect strip{w * 0.1f, h * 0.015f, w * 0.8f, h * 0.085f};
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
