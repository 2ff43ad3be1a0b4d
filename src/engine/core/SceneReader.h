#pragma once
// Reads scene and template files into objects that are not yet part of the scene.
//
// An object:
//   {"id": "wall", "name": "Wall", "tag": "Destructible", "layer": "Default" | 8, "active": true,
//    "keepOnLoad": false, "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or
//    {"quaternion": [x, y, z, w]}, "scale": [x, y, z],
//    "components": [{"type": "RigidBody", "enabled": true, "fields": {"mass": 2}}],
//    "children": [ ...objects... ]}
// or an instance of a template: {"template": "Ball", "id": ..., "name": ..., "position": ...}.
// A scene file is {"objects": [...]}; a template file is one object.
//
// Reading is two-phase: every object and component is created first, then field values are
// applied, so references by id may point forwards. Any fault stops the read; the caller frees
// what was built and logs the one line Describe() gives.
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldTraits.h"

namespace engine {

class Runtime;
class SceneObject;
class Component;

class SceneReader {
 public:
  SceneReader(Runtime& rt, std::string fileLabel, bool prototype);

  // Parses text; false on a syntax error.
  bool Parse(const std::string& text, Json& out);
  bool ReadScene(const Json& root);
  // A template file: one object; its root is `root()`.
  bool ReadTemplate(const Json& root);

  const std::vector<SceneObject*>& built() const { return built_; }
  SceneObject* root() const { return roots_.empty() ? nullptr : roots_.front(); }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  const std::string& error() const { return ctx_.error; }
  // "<file>: <json path>: <reason>"
  std::string ErrorLine() const { return ctx_.Describe(); }

 private:
  struct PendingFields {
    Component* component;
    const Json* fields;
    std::string path;
  };

  // Each generation of children is one level of recursion here and two of JSON nesting.
  static constexpr int kMaxGenerations = 64;
  bool BuildObject(const Json& j, const std::string& path, SceneObject* parent, SceneObject*& out, int generation);
  bool ApplyCommon(const Json& j, const std::string& path, SceneObject& o, bool isInstance);
  bool BuildComponents(const Json& list, const std::string& path, SceneObject& o);
  bool ApplyFields();
  bool At(const std::string& path, std::string reason);

  Runtime* rt_;
  bool prototype_;
  ReadContext ctx_;
  std::vector<SceneObject*> built_;
  std::vector<SceneObject*> roots_;
  std::map<std::string, SceneObject*> ids_;
  std::vector<PendingFields> pending_;
};

}  // namespace engine
