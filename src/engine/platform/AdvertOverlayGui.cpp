#include "engine/platform/AdvertOverlayGui.h"

#include <limits>

#include "engine/core/Handle.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBridge.h"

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

// A banner on a phone is a view of its own: a tap on it opens the advert and never reaches the
// game. Here a clear strip over the banner's place takes those presses, so a second tap on the
// full-screen advert's close control (which sits where the banner goes) throws nothing either.
void SyncBannerCatcher(Runtime& rt, bool banner, const OverlayRect& r, float w, float h, Handle<SceneObject>& catcher) {
  if (banner && !catcher) {
    SceneObject* o = rt.CreateObject("Test banner");
    o->SetKeepOnLoad(true);
    o->AddComponent<ui::Canvas>()->sortOrder = std::numeric_limits<int>::max() - 1;
    SceneObject* strip = rt.CreateObject("Strip", o);
    strip->AddComponent<ui::RectLayout>();
    strip->AddComponent<ui::Image>()->colour = {0.0f, 0.0f, 0.0f, 0.0f};
    catcher = o;
  } else if (!banner && catcher) {
    rt.Destroy(catcher.get());
    catcher.Reset();
  }
  if (!catcher) return;
  // The banner is placed in screen pixels. A canvas whose reference is the screen scales by 1,
  // unless the display's density holds its controls at their least size: the strip is then
  // given in that canvas's own units, or it would grow over the game's buttons beside the banner.
  auto* canvas = catcher->GetComponent<ui::Canvas>();
  canvas->referenceResolution = {w, h};
  canvas->matchWidthOrHeight = 0.0f;
  const float scale = ui::Canvas::ScaleFor({w, h}, {w, h}, 0.0f, ui::bridge::DisplayDpi(rt));
  for (Transform* strip : catcher->transform().children()) {
    auto* layout = strip->object().GetComponent<ui::RectLayout>();
    layout->anchorMin = layout->anchorMax = layout->pivot = {0.0f, 1.0f};
    layout->position = {r.x / scale, -r.y / scale};
    layout->size = {r.width / scale, r.height / scale};
  }
}

void Paint(Runtime& rt, DesktopAdverts& ads, Handle<SceneObject>& blocker, Handle<SceneObject>& catcher) {
  const AdvertOverlay& o = ads.overlay();
  SyncBlocker(rt, o.fullScreen, blocker);
  ui::ImmediateGui* gui = ui::ImmediateGui::Of(rt);
  if (!gui || !gui->inPass()) return;
  const float w = gui->screenWidth(), h = gui->screenHeight();
  SyncBannerCatcher(rt, o.banner, DesktopAdverts::BannerRect(w, h, o.bannerPosition), w, h, catcher);
  if (!o.banner && !o.fullScreen) return;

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
    const ui::ScreenRect closeRect = ToGui(DesktopAdverts::CloseButtonRect(w, h));
    close.fontSize = closeRect.height * 0.5f;
    if (gui->Button(closeRect, "Close  X", close)) {
      ads.CloseFullScreen();
      SyncBlocker(rt, false, blocker);
    }
  }
}

}  // namespace

PlatformServices& DrawAdvertsWithGui(PlatformServices& platform) {
  Runtime& rt = platform.runtime();
  DesktopAdverts& ads = platform.testAdverts();
  platform.SetGuiPainter([&rt, &ads, blocker = Handle<SceneObject>(), catcher = Handle<SceneObject>()]() mutable {
    Paint(rt, ads, blocker, catcher);
  });
  return platform;
}

}  // namespace engine::platform
