// Any bytes as a scene file and as a template file: the reader must refuse bad ones cleanly,
// never crash, and leave nothing half-built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneReader.h"

namespace {

// Covers numbers, text, vector, rotation, colour, mask, single handles and a handle list, so
// fuzzed text that names Probe can reach the reader's handling of each.
class Probe : public engine::Component {
 public:
  int count = 0;
  float speed = 1.0f;
  std::string text;
  common::Vector3 offset;
  common::Quaternion turn;
  common::Colour tint;
  common::LayerMask mask;
  engine::Handle<engine::SceneObject> target;
  engine::Handle<Probe> peer;
  std::vector<engine::Handle<engine::SceneObject>> list;
  static void Describe(engine::TypeBuilder<Probe>& t) {
    t.Field("count", &Probe::count).Field("speed", &Probe::speed).Field("text", &Probe::text);
    t.Field("offset", &Probe::offset).Field("turn", &Probe::turn).Field("tint", &Probe::tint);
    t.Field("mask", &Probe::mask).Field("target", &Probe::target).Field("peer", &Probe::peer).Field("list", &Probe::list);
  }
};

// Built once by the static initialiser and reused for every input, so only the fuzzed text changes
// between rounds. The process id in the name keeps fuzzers running side by side out of each
// other's folder.
std::string ContentDir() {
  static std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("fuzz_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "scenes");
    std::filesystem::create_directories(d / "templates");
    std::ofstream(d / "scenes" / "build.json") << R"({"scenes": ["Fuzz"]})";
    // A template the fuzzed text can name, and one that names itself.
    std::ofstream(d / "templates" / "Ball.json") << R"({"name": "Ball", "components": [{"type": "Probe"}]})";
    // Expanding Loop asks for Loop again, so a reader with no stop for cycles would recurse
    // without end.
    std::ofstream(d / "templates" / "Loop.json") << R"({"children": [{"template": "Loop"}]})";
    return d.string();
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::RuntimeOptions o;
  o.contentDir = ContentDir();
  o.echoLog = false;
  engine::Runtime rt(o);
  // Must come before any reading: Ball.json and the fuzzed text refer to the component by this
  // name.
  rt.types().Register<Probe>("Probe");

  engine::SceneReader scene(rt, "scenes/Fuzz.json", false);
  engine::Json j;
  // The && keeps ReadScene off text that failed to parse; both kinds of failure end in the discard
  // branch.
  if (scene.Parse(text, j) && scene.ReadScene(j)) {
    rt.Commit(scene.built());
    rt.Tick(0.02f);
  } else {
    rt.Discard(scene.built());
    if (rt.objectCount() != 0) std::abort();  // a refused file leaves nothing behind
  }

  engine::SceneReader tmpl(rt, "templates/Fuzz.json", true);
  engine::Json t;
  if (tmpl.Parse(text, t) && tmpl.ReadTemplate(t)) {
    rt.Instantiate(*tmpl.root());
    rt.Tick(0.02f);
  } else {
    // No object count is checked here, since an accepted scene may still have its objects in the
    // same runtime.
    rt.Discard(tmpl.built());
  }
  return 0;
}
