/*
 * Turns parsed JSON into staged objects, checking keys, types and ranges on the way. ReadScene and
 * ReadTemplate call BuildObject, which creates or clones one object, attaches it to its parent,
 * sets its common properties, adds its components and recurses into its children. Field values are
 * only queued during that walk, and ApplyFields writes them at the end, when the ids of the whole
 * file are known. Failures are recorded in ctx_ with a JSON path and end the read by returning
 * false. Objects made up to then stay listed in built_, so the caller can discard them.
 */
#include "engine/core/SceneReader.h"

#include <cmath>
#include <set>

#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// A key outside these sets is an error, so a misspelling such as "postion" stops the read instead
// of being ignored.
const std::set<std::string, std::less<>> kObjectKeys = {"id", "name", "tag", "layer", "active", "keepOnLoad",
                                                        "position", "rotation", "scale", "components",
                                                        "children", "template"};
const std::set<std::string, std::less<>> kComponentKeys = {"type", "enabled", "fields"};

// A float keeps metre precision up to about 1e7; a scale past 1e5 makes shapes whose bounds
// overflow in the physics and push their neighbours out of the finite world.
constexpr float kPositionBound = 1.0e7f;
constexpr float kScaleBound = 1.0e5f;

// The bound itself passes. NaN fails every comparison, so it is refused as well.
bool WithinBound(const common::Vector3& v, float bound) {
  return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound && std::fabs(v.z) <= bound;
}
}  // namespace

SceneReader::SceneReader(Runtime& rt, std::string fileLabel, bool prototype) : rt_(&rt), prototype_(prototype) {
  ctx_.runtime = &rt;
  ctx_.file = std::move(fileLabel);
  // The lookup runs against ids_ at the time of the call, so it finds ids added after
  // construction. It captures this, so the reader must stay where it is while ctx_ is in use.
  ctx_.findObject = [this](const std::string& id) -> SceneObject* {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  };
}

// Lets a caller record the place and reason of a fault and return the failure in one statement.
bool SceneReader::At(const std::string& path, std::string reason) {
  ctx_.path = path;
  return ctx_.Fail(std::move(reason));
}

bool SceneReader::Parse(const std::string& text, Json& out) {
  // Bounded nesting: the object builder below recurses once per generation of children.
  JsonParse parsed = ParseBoundedJson(text, out);
  if (parsed.ok()) return true;
  return At("", (parsed.fault == JsonFault::Syntax ? "syntax error: " : "") + parsed.reason);
}

bool SceneReader::ReadScene(const Json& root) {
  if (!root.is_object()) return At("", "a scene file must be a JSON object");
  for (auto& [key, value] : root.items())
    if (key != "objects") return At("/" + key, "unknown key \"" + key + "\"");
  if (!root.contains("objects")) return true;  // an empty scene
  const Json& objects = root["objects"];
  if (!objects.is_array()) return At("/objects", "expected a list of objects");
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SceneObject* o = nullptr;
    if (!BuildObject(objects[i], "/objects/" + std::to_string(i), nullptr, o, 0)) return false;
    roots_.push_back(o);
  }
  return ApplyFields();
}

// The root path is empty here, so a fault in the first child is reported under "/children/0",
// without the "/objects/N" prefix of a scene.
bool SceneReader::ReadTemplate(const Json& root) {
  SceneObject* o = nullptr;
  if (!BuildObject(root, "", nullptr, o, 0)) return false;
  roots_.push_back(o);
  return ApplyFields();
}

// The path grows with the recursion: the second child of the first scene object is
// "/objects/0/children/1". The out parameter is set only on success.
bool SceneReader::BuildObject(const Json& j, const std::string& path, SceneObject* parent, SceneObject*& out,
                              int generation) {
  // Parsed text is bounded already; a tree built in code is held to the same limit.
  if (generation > kMaxGenerations)
    return At(path, "children nested deeper than " + std::to_string(kMaxGenerations) + " levels");
  if (!j.is_object()) return At(path, "expected an object, got " + std::string(detail::JsonKind(j)));
  for (auto& [key, value] : j.items())
    if (!kObjectKeys.count(key)) return At(path + "/" + key, "unknown key \"" + key + "\"");

  SceneObject* o = nullptr;
  bool isInstance = j.contains("template");
  if (isInstance) {
    // An instance gets its components and children from the clone, so listing them here as well is
    // an error.
    if (j.contains("components") || j.contains("children"))
      return At(path, "a template instance cannot list components or children");
    const Json& t = j["template"];
    if (!t.is_string()) return At(path + "/template", "expected a template name");
    // Get reports its failures through this same context, so the path has to be in place before
    // the call.
    ctx_.path = path + "/template";
    SceneObject* proto = rt_->templates().Get(t.get<std::string>(), ctx_);
    if (!proto) return false;
    std::vector<SceneObject*> cloned;
    o = rt_->CloneStaged(*proto, prototype_, cloned);
    // The cloned objects are listed along with the root, because the caller discards exactly what
    // built_ holds.
    built_.insert(built_.end(), cloned.begin(), cloned.end());
  } else {
    std::string name = "Object";
    if (j.contains("name")) {
      if (!j["name"].is_string()) return At(path + "/name", "expected a string");
      name = j["name"].get<std::string>();
    }
    o = rt_->CreateStaged(name, prototype_);
    built_.push_back(o);
  }
  // Attached before ApplyCommon, because keepOnLoad is stored on the root of the tree and must
  // find the real root, not this object on its own.
  if (parent) o->transform().SetParent(&parent->transform(), false);

  if (j.contains("id")) {
    if (!j["id"].is_string() || j["id"].get<std::string>().empty()) return At(path + "/id", "expected a non-empty string");
    std::string id = j["id"].get<std::string>();
    // Ids are unique within one file. A template is read by its own reader, so its ids do not
    // clash with these and cannot be looked up from here.
    if (ids_.count(id)) return At(path + "/id", "id \"" + id + "\" is used twice");
    ids_[id] = o;
  }
  if (!ApplyCommon(j, path, *o, isInstance)) return false;

  if (j.contains("components") && !BuildComponents(j["components"], path + "/components", *o)) return false;
  if (j.contains("children")) {
    const Json& children = j["children"];
    if (!children.is_array()) return At(path + "/children", "expected a list of objects");
    for (std::size_t i = 0; i < children.size(); ++i) {
      SceneObject* child = nullptr;
      if (!BuildObject(children[i], path + "/children/" + std::to_string(i), o, child, generation + 1)) return false;
    }
  }
  out = o;
  return true;
}

bool SceneReader::ApplyCommon(const Json& j, const std::string& path, SceneObject& o, bool isInstance) {
  // A plain object got its name when it was created. An instance carries the name of its prototype
  // unless the file gives another.
  if (isInstance && j.contains("name")) {
    if (!j["name"].is_string()) return At(path + "/name", "expected a string");
    o.SetName(j["name"].get<std::string>());
  }
  if (j.contains("tag")) {
    if (!j["tag"].is_string()) return At(path + "/tag", "expected a string");
    o.SetTag(j["tag"].get<std::string>());
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    int layer = -1;
    if (l.is_string()) {
      // A negative result stands for an unknown name.
      layer = rt_->layers().NameToLayer(l.get<std::string>());
      if (layer < 0) return At(path + "/layer", "unknown layer \"" + l.get<std::string>() + "\"");
    } else if (l.is_number_integer()) {
      layer = l.get<int>();
      if (layer < 0 || layer > 31) return At(path + "/layer", "layer must be 0..31");
    } else {
      return At(path + "/layer", "expected a layer name or index");
    }
    o.SetLayer(layer);
  }
  if (j.contains("active")) {
    if (!j["active"].is_boolean()) return At(path + "/active", "expected true or false");
    // The object is not in the scene yet, so this only records the flag; RefreshActive finds it
    // inactive either way and calls no hooks.
    o.SetActive(j["active"].get<bool>());
  }
  if (j.contains("keepOnLoad")) {
    if (!j["keepOnLoad"].is_boolean()) return At(path + "/keepOnLoad", "expected true or false");
    o.SetKeepOnLoad(j["keepOnLoad"].get<bool>());
  }
  if (j.contains("position")) {
    common::Vector3 p;
    // The trait's Read reports through ctx_, so the path is set first. The same holds for rotation
    // and scale below.
    ctx_.path = path + "/position";
    if (!FieldTraits<common::Vector3>::Read(j["position"], p, ctx_)) return false;
    // [2e7, 0, 0] is refused, while [-1e7, 0, 0] still passes.
    if (!WithinBound(p, kPositionBound)) return At(path + "/position", "position " + Excerpt(j["position"]) + " is out of range (each part at most 1e7)");
    o.transform().SetLocalPosition(p);
  }
  if (j.contains("rotation")) {
    common::Quaternion q;
    ctx_.path = path + "/rotation";
    if (!FieldTraits<common::Quaternion>::Read(j["rotation"], q, ctx_)) return false;
    o.transform().SetLocalRotation(q);
  }
  if (j.contains("scale")) {
    common::Vector3 s;
    ctx_.path = path + "/scale";
    if (!FieldTraits<common::Vector3>::Read(j["scale"], s, ctx_)) return false;
    // Checked after the read and before the transform changes, so an out-of-range scale never
    // reaches it.
    if (!WithinBound(s, kScaleBound)) return At(path + "/scale", "scale " + Excerpt(j["scale"]) + " is out of range (each part at most 1e5)");
    o.transform().SetLocalScale(s);
  }
  return true;
}

bool SceneReader::BuildComponents(const Json& list, const std::string& path, SceneObject& o) {
  if (!list.is_array()) return At(path, "expected a list of components");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    std::string cpath = path + "/" + std::to_string(i);
    if (!c.is_object()) return At(cpath, "expected a component object");
    for (auto& [key, value] : c.items())
      if (!kComponentKeys.count(key)) return At(cpath + "/" + key, "unknown key \"" + key + "\"");
    if (!c.contains("type") || !c["type"].is_string()) return At(cpath + "/type", "a component needs a type name");
    std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = rt_->types().Find(typeName);
    if (!type) return At(cpath + "/type", "unknown component type \"" + typeName + "\"");
    // On a staged object this stores the component without registering or calling hooks, since
    // Attach does that only for objects in the scene.
    Component* comp = o.AddComponent(*type);
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) return At(cpath + "/enabled", "expected true or false");
      comp->SetEnabled(c["enabled"].get<bool>());
    }
    if (c.contains("fields")) {
      const Json& fields = c["fields"];
      if (!fields.is_object()) return At(cpath + "/fields", "expected an object of field values");
      // Field names are checked in this first phase, so ApplyFields can use the result of
      // FindField without a null test.
      for (auto& [key, value] : fields.items())
        if (!type->FindField(key))
          return At(cpath + "/fields/" + key, "unknown field \"" + key + "\" of " + typeName);
      // Holds a pointer into the caller's JSON, which must stay alive and unchanged until
      // ApplyFields has run. Both read methods run it before they return.
      pending_.push_back({comp, &fields, cpath + "/fields"});
    }
  }
  return true;
}

// Runs once all objects and components exist. A bad value stops it with earlier fields already
// written, so after a failure the built objects are to be discarded, not used.
bool SceneReader::ApplyFields() {
  for (const auto& p : pending_) {
    const TypeInfo* type = p.component->type();
    for (auto& [key, value] : p.fields->items()) {
      ctx_.path = p.path + "/" + key;
      const FieldInfo* f = type->FindField(key);
      if (!f->read(*p.component, value, ctx_)) return false;
    }
  }
  pending_.clear();
  return true;
}

}  // namespace engine
