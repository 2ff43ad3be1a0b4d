#pragma once
// A runtime over a temporary content folder that tests fill with state machines and clips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/TestRuntime.h"
#include "engine/anim/AnimService.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace animtest {

// Stands in for a UI canvas group: a described float field (animated through the type
// registry) and a colour that is not a field (animated through a registered property).
class Fader : public engine::Component {
 public:
  float alpha = 0.0f;
  common::Colour tint = common::Colour::White();
  static void Describe(engine::TypeBuilder<Fader>& t) { t.Field("alpha", &Fader::alpha); }
};

class AnimTest : public testing::Test {
 protected:
  AnimTest() {
    std::filesystem::create_directories(dir_ / "anim");
    Write("scenes/build.json", R"({"scenes": ["First"]})");
    Write("scenes/First.json", R"({"objects": []})");
    rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(dir_.path()));
    rt_->types().Register<Fader>("Fader");
    engine::anim::RegisterAnimTypes(rt_->types());
    engine::anim::InstallAnim(*rt_);
  }
  ~AnimTest() override { rt_.reset(); }

  void Write(const std::string& rel, const std::string& text) { dir_.Write(rel, text); }
  engine::Runtime& rt() { return *rt_; }
  common::Log& log() { return rt_->log(); }

  // An object with an animator playing `file`, and a child "Panel" carrying a Fader.
  engine::anim::Animator* MakeAnimated(const std::string& file, engine::SceneObject** panelOut = nullptr) {
    engine::SceneObject* root = rt_->CreateObject("Menu");
    engine::SceneObject* panel = rt_->CreateObject("Panel", root);
    panel->AddComponent<Fader>();
    auto* a = root->AddComponent<engine::anim::Animator>();
    a->controller = file;
    if (panelOut) *panelOut = panel;
    return a;
  }
  void Run(float seconds, float step = 0.05f) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) rt_->Tick(step);
  }

  test_support::TempFolder dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace animtest
