/*
 * Answers size and mode questions from the attached backend when there is one and from remembered
 * values otherwise. The setters store a request before passing it on, so those values still serve
 * without a backend or when it reports a zero size.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine::render {

int Screen::width() const {
  if (!backend_) return width_;
  int w = 0, h = 0;
  backend_->DrawableSize(w, h);
  return w > 0 ? w : width_;
}

int Screen::height() const {
  if (!backend_) return height_;
  int w = 0, h = 0;
  backend_->DrawableSize(w, h);
  return h > 0 ? h : height_;
}

void Screen::SetFullScreen(bool on) {
  fullScreen_ = on;
  if (backend_) backend_->SetFullScreen(on);
}

std::vector<Resolution> Screen::resolutions() const {
  std::vector<Resolution> out;
  if (backend_)
    for (const Resolution& r : backend_->DisplayModes())
      if (r.width > 0 && r.height > 0) out.push_back(r);
  // Reached without a backend, and also when every mode it gave had a zero side.
  if (out.empty()) out = {{1024, 576, 60}, {1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}};
  std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    return a.refreshRate < b.refreshRate;
  });
  return out;
}

Resolution Screen::currentResolution() const {
  int rate = refreshRate_;
  if (backend_) {
    Resolution d = backend_->DesktopMode();
    if (d.refreshRate > 0) rate = d.refreshRate;
  }
  return {width(), height(), rate};
}

void Screen::SetResolution(int w, int h, bool fullScreen, int refreshRate) {
  // A non-positive side drops the whole request, the full-screen flag and refresh rate included.
  if (w <= 0 || h <= 0) return;
  width_ = w;
  height_ = h;
  if (refreshRate > 0) refreshRate_ = refreshRate;
  fullScreen_ = fullScreen;
  if (backend_) backend_->SetSize(w, h, refreshRate, fullScreen);
}

}  // namespace engine::render
