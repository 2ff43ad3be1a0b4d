#pragma once
// A small game for the menu components: a content folder with a build list of two empty scenes,
// a data folder that outlives one runtime (a restart sees what the last run stored), the
// preferences store, replayed input and a virtual screen whose display modes the test chooses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TestPlatform.h"
#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiTypes.h"
#include "menus/ColourShop.h"
#include "menus/MenuTypes.h"

namespace menus_test {

// A display that reports the modes it is given and notes every change asked of it.
struct RecordingScreen : engine::render::ScreenBackend {
  std::vector<engine::render::Resolution> modes;
  int width = 1920, height = 1080;
  std::vector<std::string> calls;
  // Called as each change arrives, so a test can look at other settings at that moment.
  std::function<void(const std::string&)> onCall;

  void DrawableSize(int& w, int& h) const override {
    w = width;
    h = height;
  }
  bool SetFullScreen(bool on) override {
    Note(on ? "full screen" : "windowed");
    return true;
  }
  bool SetSize(int w, int h, int, bool fullScreen) override {
    width = w;
    height = h;
    Note("size " + std::to_string(w) + "x" + std::to_string(h) + (fullScreen ? " full screen" : " windowed"));
    return true;
  }
  std::vector<engine::render::Resolution> DisplayModes() const override { return modes; }
  engine::render::Resolution DesktopMode() const override { return {width, height, 60}; }
  void Note(const std::string& what) {
    calls.push_back(what);
    if (onCall) onCall(what);
  }
};

class MenusFixture : public testing::Test {
 protected:
  MenusFixture() {
    std::filesystem::create_directories(root_ / "data");
    Write("content/scenes/build.json", R"({"scenes": ["Loading", "Menu"]})");
    Write("content/scenes/Loading.json", R"({"objects": []})");
    Write("content/scenes/Menu.json", R"({"objects": []})");
    for (const char* file : {"config/game.json", "config/input.json"})
      tmp_.CopyShipped(file, std::string("content/") + file);
    menus::ItemM::ResetStates();
  }
  ~MenusFixture() override {
    // The log of a failed case, to see what it said.
    if (rt_ && HasFailure()) test_support::PrintLog(rt_->log());
    rt_.reset();
    menus::ItemM::ResetStates();
  }
  void Write(const std::string& rel, const std::string& text) const { tmp_.Write(rel, text); }

  // A new start of the game; the class-wide states start afresh as in a new process.
  engine::Runtime& Start() {
    rt_.reset();
    menus::ItemM::ResetStates();
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(tmp_ / "content"));
    engine::ui::RegisterUiTypes(rt_->types());
    menus::RegisterMenuTypes(rt_->types());
    engine::platform::InstallPlatform(*rt_, test_support::OnDataFolder(tmp_ / "data"));
    engine::input::InstallInput(*rt_, engine::input::InputSourceKind::Replay);
    engine::render::InstallRenderer(*rt_, engine::render::RenderMode::Null);
    screen.calls.clear();
    renderer().screen().AttachBackend(&screen);
    return *rt_;
  }
  engine::Runtime& rt() { return *rt_; }
  engine::render::Renderer& renderer() { return engine::render::RendererOf(*rt_); }
  engine::render::QualitySettings& quality() { return renderer().quality(); }
  engine::platform::Preferences& prefs() { return rt_->Service<engine::platform::PlatformServices>()->preferences(); }
  void Frame() { rt_->Tick(1.0f / 60.0f); }
  int Count(common::LogLevel level) const { return rt_->log().CountLevel(level); }
  // The file the preferences store keeps, as its text.
  std::string PrefsOnDisk() const {
    std::ifstream in(prefsPath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string prefsPath() const { return rt_->Service<engine::platform::PlatformServices>()->preferences().path(); }

  test_support::TempFolder tmp_;
  const std::filesystem::path root_{tmp_.path()};
  std::unique_ptr<engine::Runtime> rt_;
  RecordingScreen screen;
};

}  // namespace menus_test
