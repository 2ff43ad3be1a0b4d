// Makes what the builder's catalogue needs besides its object templates, ahead of the game:
//   - for every item, its ghost template (GhostTemplate.h) from its object template, and
//   - its button picture: the object template drawn offscreen by the game's renderer, seen
//     from above and to the front, written to the item's "UiPicture" path.
//
//   sandbox_build_content --content DIR [--size PIXELS]
//
// The catalogue is build/Catalogue.json. A bad entry is reported and skipped; the tool then
// exits with 1 so that a content build notices.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GhostTemplate.h"
#include "building/BuildingTypes.h"
#include "common/Quaternion.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kGhostMaterial = "materials/BuildGhost.json";

// Parsing runs with exceptions off, so malformed text comes back as a discarded value instead of
// throwing. Arrays and plain values are refused too, which lets callers look up members by key
// straight away.
bool ReadJson(const fs::path& p, json& out) {
  std::ifstream in(p);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", p.string().c_str());
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  out = json::parse(ss.str(), nullptr, false);
  if (out.is_discarded() || !out.is_object()) {
    std::fprintf(stderr, "%s: not a JSON object\n", p.string().c_str());
    return false;
  }
  return true;
}

// The folder must already exist, since opening a stream does not create it. A stream that failed
// to open ignores what is written to it, so the one check after writing catches that case as well.
bool WriteJson(const fs::path& p, const json& value) {
  std::ofstream out(p);
  out << value.dump(1) << "\n";
  if (!out) std::fprintf(stderr, "%s: cannot be written\n", p.string().c_str());
  return static_cast<bool>(out);
}

// An empty ghost or picture means the item does not ask for one, and that step is left out.
struct Entry {
  std::string prefab, ghost, picture;
};

// A view that frames the whole object: everything it draws fits a sphere round its bounds.
void FrameObject(engine::SceneObject& object, engine::render::Camera& camera) {
  bool any = false;
  common::Bounds all;
  for (auto* r : object.GetComponentsInChildren<engine::render::MeshRenderer>(true)) {
    const common::Bounds b = r->bounds();
    // The first bounds replace the default value instead of being merged with it; otherwise the
    // origin could be drawn into the frame of an object that stands away from it.
    if (!any) all = b;
    else all.Encapsulate(b);
    any = true;
  }
  // The lower limit keeps the camera off the centre when nothing is drawn or the extents are zero,
  // as LookAt would then have no direction to turn to.
  const float radius = std::max(all.extents.Magnitude(), 0.1f);
  const float halfFov = camera.fieldOfView * 0.5f * 3.14159265f / 180.0f;
  // Sine, not tangent, because the edge of the view touches the sphere at a tangent, nearer to the
  // camera than its centre. With a field of view of 30 degrees and a radius of 1, the distance is
  // 1 / sin 15 deg * 1.05, about 4.06; the 1.05 leaves a small margin.
  const float distance = radius / std::sin(halfFov) * 1.05f;
  const common::Vector3 from = common::Vector3{0.55f, 0.5f, -1.0f}.Normalized();
  camera.transform().SetPosition(all.center + from * distance);
  camera.transform().LookAt(all.center);
}

}  // namespace

// Works in two passes. The first reads the catalogue and writes the ghosts with plain file access;
// the second starts the engine and draws the queued pictures, so ghosts are already on disk if
// offscreen drawing turns out to be unavailable. It returns 2 for wrong arguments and 1 for any
// failure noted on the way.
int main(int argc, char** argv) {
  std::string content;
  int size = 256;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last, without its value, fails this test and ends in the usage message.
    if (a == "--content" && i + 1 < argc) content = argv[++i];
    else if (a == "--size" && i + 1 < argc) size = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: sandbox_build_content --content DIR [--size PIXELS]\n");
      return 2;
    }
  }
  // atoi gives 0 for text that does not start with a number, and the lower limit turns that away.
  if (content.empty() || size < 16 || size > 2048) {
    std::fprintf(stderr, "usage: sandbox_build_content --content DIR [--size PIXELS 16..2048]\n");
    return 2;
  }
  const fs::path root(content);
  json catalogue;
  if (!ReadJson(root / "build/Catalogue.json", catalogue)) return 1;
  if (!catalogue.contains("items") || !catalogue["items"].is_array()) {
    std::fprintf(stderr, "build/Catalogue.json: \"items\" is not a list\n");
    return 1;
  }
  bool ok = true;
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < catalogue["items"].size(); ++i) {
    const json& e = catalogue["items"][i];
    json item;
    // The string check must come first, because get<std::string> throws on any other type. Entries
    // are paths relative to the content folder.
    if (!e.is_string() || !ReadJson(root / e.get<std::string>(), item)) {
      std::fprintf(stderr, "build/Catalogue.json: /items/%zu: skipped\n", i);
      ok = false;
      continue;
    }
    Entry entry{item.value("Prefab", std::string()), item.value("ghostCache", std::string()),
                item.value("UiPicture", std::string())};
    json object;
    // The object template is required even when the item only wants a picture; without it the item
    // gets neither.
    if (entry.prefab.empty() || !ReadJson(root / "templates" / (entry.prefab + ".json"), object)) {
      std::fprintf(stderr, "%s: no object template to work from\n", e.get<std::string>().c_str());
      ok = false;
      continue;
    }
    if (!entry.ghost.empty()) {
      // WriteJson stands on the left of && so that it runs even after an earlier failure. The
      // other way round, the first bad entry would stop all later ghosts from being written.
      ok = WriteJson(root / "templates" / (entry.ghost + ".json"),
                     build_content::MakeGhostTemplate(object, entry.ghost, kGhostMaterial)) && ok;
      std::printf("ghost   %s -> templates/%s.json\n", entry.prefab.c_str(), entry.ghost.c_str());
    }
    if (!entry.picture.empty()) entries.push_back(entry);
  }

  engine::Runtime rt({.contentDir = content, .echoLog = true, .captureLog = false});
  // Component types are registered before any template is fetched or copied below.
  engine::physics::RegisterPhysicsTypes(rt.types());
  engine::render::RegisterRenderTypes(rt.types());
  BuildSystem::RegisterBuildingTypes(rt.types());
  // Without gravity, bodies in a template are not pulled down during the ticks while the copy is
  // in the scene.
  engine::physics::InstallPhysics(rt).SetGravity({0, 0, 0});
  engine::render::RenderOptions options;
  // The picture is square, so the one field of view that FrameObject reckons with holds for both
  // directions.
  options.width = size;
  options.height = size;
  auto& renderer = engine::render::InstallRenderer(rt, engine::render::RenderMode::Offscreen, options);
  if (!renderer.drawing()) {
    std::fprintf(stderr, "no offscreen drawing here; pictures not made\n");
    return 1;
  }
  engine::SceneObject* camObj = rt.CreateObject("Picture camera");
  camObj->SetTag("MainCamera");
  auto* camera = camObj->AddComponent<engine::render::Camera>();
  camera->fieldOfView = 30.0f;
  camera->nearClipPlane = 0.05f;
  camera->backgroundColour = {0.23f, 0.25f, 0.29f, 1.0f};
  engine::SceneObject* sun = rt.CreateObject("Picture light");
  sun->transform().SetRotation(common::Quaternion::Euler(50, -30, 0));
  auto* light = sun->AddComponent<engine::render::Light>();
  light->lightType = engine::render::LightType::Directional;
  light->intensity = 1.1f;
  rt.Tick(1.0f / 60.0f);

  for (const Entry& e : entries) {
    engine::SceneObject* proto = rt.templates().Get(e.prefab);
    if (!proto) {
      ok = false;
      continue;
    }
    // The copy is turned before it is framed, because FrameObject measures the bounds as they
    // stand in the scene.
    engine::SceneObject* shown = rt.Instantiate(*proto, {0, 0, 0}, common::Quaternion::Euler(0, 20, 0));
    FrameObject(*shown, *camera);
    const fs::path out = root / e.picture;
    fs::create_directories(out.parent_path());
    if (!renderer.CaptureScreenshot(out.string())) ok = false;
    rt.Tick(1.0f / 60.0f);
    // Every copy is placed at the origin, so this one must be gone before the next is framed, or
    // both would be in the picture. The tick after Destroy gives the runtime a frame to remove it.
    rt.Destroy(shown);
    rt.Tick(1.0f / 60.0f);
    std::printf("picture %s -> %s\n", e.prefab.c_str(), e.picture.c_str());
  }
  return ok ? 0 : 1;
}
