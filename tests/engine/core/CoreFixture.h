/*
 * Gives core tests a log of hook calls and a runtime that is built late. Recorder components
 * append to the one list behind Trace(), and tests compare or count its entries. CoreTest writes a
 * minimal set of scenes first and creates the runtime at the first rt() call, so a test can still
 * add or replace files before the build list is loaded.
 */
#pragma once
// Small fixture for core tests: a runtime over a temporary content folder, and components that
// record the hooks they receive into a shared trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace coretest {

// One list for the whole test program. It outlives each test, which is why the fixture's
// constructor clears it.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

// Records every hook as "<label>.<hook>".
class Recorder : public engine::Component {
 public:
  std::string label = "r";
  engine::Handle<engine::SceneObject> target;
  engine::Handle<Recorder> peer;
  int counter = 0;

  // The names given here are the keys scene files use under "fields"; a test that loads a bad
  // "counter" value relies on this.
  static void Describe(engine::TypeBuilder<Recorder>& t) {
    t.Field("label", &Recorder::label).Field("target", &Recorder::target).Field("peer", &Recorder::peer);
    t.Field("counter", &Recorder::counter).Operation("Bump", &Recorder::Bump);
  }
  void Bump() { Trace().push_back(label + ".Bump"); ++counter; }

  void OnCreate() override { Trace().push_back(label + ".create"); }
  void OnEnable() override { Trace().push_back(label + ".enable"); }
  void OnStart() override { Trace().push_back(label + ".start"); }
  void OnFrame() override { Trace().push_back(label + ".frame"); }
  void OnLateFrame() override { Trace().push_back(label + ".late"); }
  void OnFixedStep() override { Trace().push_back(label + ".fixed"); }
  void OnGui() override { Trace().push_back(label + ".gui"); }
  void OnDisable() override { Trace().push_back(label + ".disable"); }
  void OnDestroy() override { Trace().push_back(label + ".destroy"); }
};

class CoreTest : public testing::Test {
 protected:
  CoreTest() {
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "config");
    // LoadBuildList reads this when the runtime is created, so the file has to exist before the
    // first rt() call.
    Write("scenes/build.json", R"({"scenes": ["First", "Second"]})");
    Write("scenes/First.json", R"({"objects": []})");
    Write("scenes/Second.json", R"({"objects": []})");
    Trace().clear();
  }
  // Tears the runtime down while the temporary folder it reads from still exists.
  ~CoreTest() override { rt_.reset(); }

  void Write(const std::string& rel, const std::string& text) { tmp_.Write(rel, text); }
  // Builds the runtime once and returns the same one afterwards. Recorder is registered here,
  // before a test can load a scene that names it.
  engine::Runtime& rt() {
    if (!rt_) {
      rt_ = std::make_unique<engine::Runtime>(test_support::CapturedLog(tmp_.path()));
      rt_->types().Register<Recorder>("Recorder");
      rt_->scenes().LoadBuildList();
    }
    return *rt_;
  }
  // Goes through rt(), so calling it first also creates the runtime.
  std::vector<std::string> Errors() { return test_support::LogLines(rt().log(), common::LogLevel::Error); }

  test_support::TempFolder tmp_;
  // Initialised from tmp_, so it must stay declared after it.
  const std::filesystem::path dir_{tmp_.path()};
  std::unique_ptr<engine::Runtime> rt_;
};

}  // namespace coretest
