/*
 * Walks the runtime's objects and builds one JSON tree: scene name, frame count, and per object
 * its state and components. Field values come from the type descriptions, so a newly described
 * field appears without a change here.
 */
#include "app/SceneDump.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace app {

namespace {
// Climbs the parents and puts each name in front, giving for instance "Root/Arm/Hand". Siblings
// with equal names get equal paths, so a path is not a unique key.
std::string PathOf(const engine::SceneObject* o) {
  std::string path = o->name();
  for (const engine::Transform* t = o->transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
  return path;
}
}  // namespace

nlohmann::json DumpScene(engine::Runtime& rt) {
  engine::WriteContext w;
  // Lets field writers name an object by the same path that its own entry carries.
  w.nameOf = [](const engine::SceneObject* o) { return PathOf(o); };
  nlohmann::json objects = nlohmann::json::array();
  for (engine::SceneObject* o : rt.AllObjects()) {
    nlohmann::json j;
    j["path"] = PathOf(o);
    j["tag"] = o->tag();
    j["layer"] = o->layer();
    j["active"] = o->activeInHierarchy();
    common::Vector3 p = o->transform().position();
    common::Vector3 e = o->transform().eulerAngles();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {e.x, e.y, e.z};
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o->components()) {
      nlohmann::json cj;
      cj["type"] = c->typeName();
      cj["enabled"] = c->enabled();
      // A component without a type description is still listed, but has no "fields" key.
      if (c->type()) {
        nlohmann::json fields = nlohmann::json::object();
        for (const auto& f : c->type()->fields) fields[f.name] = f.write(*c, w);
        cj["fields"] = fields;
      }
      comps.push_back(cj);
    }
    j["components"] = comps;
    objects.push_back(j);
  }
  return nlohmann::json{{"scene", rt.scenes().activeSceneName()}, {"frame", rt.time().frameCount()}, {"objects", objects}};
}

}  // namespace app
