#include "engine/platform/AdvertOverlayGui.h"

#include <limits>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Layout.h"

namespace engine::platform {
namespace {

ui::ScreenRect ToGui(const OverlayRect& r) { return {r.x, r.y, r.width, r.height}; }

// A full-screen advert covers the game the way an advert's own activity does on a phone: a press
// on it must reach neither the controls below nor the game's "tap anywhere" input. A clear
// canvas above every other one takes those presses (and answers "over the UI" for them); the
// close control is the immediate-mode GUI's, which reads the pointer on its own.
void SyncBlocker(Runtime& rt, bool fullScreen, Handle<SceneObject>& blocker) {
  if (fullScreen && !blocker) {
    SceneObject* o = rt.CreateObject("Test advert");
    o->SetKeepOnLoad(true);  // the advert stays up across a scene load, as on a phone
    o->AddComponent<ui::Canvas>()->sortOrder = std::numeric_limits<int>::max();
    ui::Image* cover = o->AddComponent<ui::Image>();
    cover->colour = {0.0f, 0.0f, 0.0f, 0.0f};
    blocker = o;
  } else if (!fullScreen && blocker) {
    rt.Destroy(blocker.get());
    blocker.Reset();
  }
}

void Paint(Runtime& rt, DesktopAdverts& ads, Handle<SceneObject>& blocker) {
  const AdvertOverlay& o = ads.overlay();
  SyncBlocker(rt, o.fullScreen, blocker);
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
    if (gui->Button(ToGui(DesktopAdverts::CloseButtonRect(w, h)), "X", close)) {
      ads.CloseFullScreen();
      SyncBlocker(rt, false, blocker);
    }
  }
}

}  // namespace

PlatformServices& DrawAdvertsWithGui(PlatformServices& platform) {
  Runtime& rt = platform.runtime();
  DesktopAdverts& ads = platform.testAdverts();
  platform.SetGuiPainter([&rt, &ads, blocker = Handle<SceneObject>()]() mutable { Paint(rt, ads, blocker); });
  return platform;
}

}  // namespace engine::platform
