#pragma once
// A runtime over a temporary content folder with the UI types registered, and a component whose
// operations record how they were called (the targets of scene-file bindings).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiTypes.h"

namespace uitest {

class Target : public engine::Component {
 public:
  std::vector<std::string> calls;

  void Ping() { calls.push_back("Ping"); }
  void TakeInt(int v) { calls.push_back("TakeInt " + std::to_string(v)); }
  void TakeBool(bool v) { calls.push_back(std::string("TakeBool ") + (v ? "true" : "false")); }
  void TakeFloat(float v) { calls.push_back("TakeFloat " + std::to_string(v)); }

  static void Describe(engine::TypeBuilder<Target>& t) {
    t.Operation("Ping", &Target::Ping)
        .Operation("TakeInt", &Target::TakeInt)
        .Operation("TakeBool", &Target::TakeBool)
        .Operation("TakeFloat", &Target::TakeFloat);
  }
};

class UiTest : public testing::Test {
 protected:
  UiTest() {
    std::filesystem::create_directories(dir_ / "config");
    std::filesystem::create_directories(dir_ / "templates");
    Write("scenes/build.json", R"({"scenes": ["Ui"]})");
    // The real font, so that text is measured as the game measures it.
    tmp_.CopyShipped("fonts/DejaVuSans.ttf");
  }
  ~UiTest() override { rt_.reset(); }

  void Write(const std::string& rel, const std::string& text) { tmp_.Write(rel, text); }

  engine::Runtime& rt() {
    if (!rt_) {
      rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(tmp_.path()));
      engine::ui::RegisterUiTypes(rt_->types());
      rt_->types().Register<Target>("Target");
    }
    return *rt_;
  }

  // Loads `objects` (the inside of a scene's object list) as the scene "Ui".
  bool LoadScene(const std::string& objects) {
    Write("scenes/Ui.json", "{\"objects\": [" + objects + "]}");
    rt().scenes().LoadBuildList();
    return rt().scenes().LoadNow("Ui");
  }

  std::string LastError() {
    for (auto it = rt().log().Entries().rbegin(); it != rt().log().Entries().rend(); ++it)
      if (it->level == common::LogLevel::Error) return it->text;
    return "";
  }

  test_support::TempFolder tmp_;
  const std::filesystem::path dir_{tmp_.path()};
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace uitest
