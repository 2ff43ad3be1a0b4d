#include "engine/platform/AdvertOverlayGui.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/ImmediateGui.h"

namespace engine::platform {
namespace {

ui::ScreenRect ToGui(const OverlayRect& r) { return {r.x, r.y, r.width, r.height}; }

void Paint(Runtime& rt, DesktopAdverts& ads) {
  const AdvertOverlay& o = ads.overlay();
  if (!o.banner && !o.fullScreen) return;
  ui::ImmediateGui* gui = ui::ImmediateGui::Of(rt);
  if (!gui || !gui->inPass()) return;
  const float w = gui->screenWidth(), h = gui->screenHeight();

  if (o.banner) {
    ui::ScreenRect strip = ToGui(DesktopAdverts::BannerRect(w, h, o.bannerPosition));
    gui->Box(strip, {0.95f, 0.80f, 0.20f, 0.95f});
    ui::GuiStyle style;
    style.fontSize = strip.height * 0.4f;
    style.textColour = {0.1f, 0.1f, 0.1f, 1.0f};
    style.labelAlignment = ui::TextAlign::MiddleCenter;
    gui->Label(strip, "Test banner: " + o.bannerPlacement, style);
  }
  if (o.fullScreen) {
    gui->Box({0.0f, 0.0f, w, h}, {0.05f, 0.05f, 0.08f, 0.97f});
    ui::GuiStyle label;
    label.fontSize = h / 18.0f;
    label.labelAlignment = ui::TextAlign::MiddleCenter;
    gui->Label({0.0f, 0.0f, w, h}, "Test advert\n" + o.fullScreenKind + ": " + o.fullScreenName, label);
    ui::GuiStyle close;
    close.fontSize = h / 20.0f;
    if (gui->Button(ToGui(DesktopAdverts::CloseButtonRect(w, h)), "X", close)) ads.CloseFullScreen();
  }
}

}  // namespace

PlatformServices& DrawAdvertsWithGui(PlatformServices& platform) {
  Runtime& rt = platform.runtime();
  DesktopAdverts& ads = platform.testAdverts();
  platform.SetGuiPainter([&rt, &ads] { Paint(rt, ads); });
  return platform;
}

}  // namespace engine::platform
