/*
 * Derives ghost templates by copying only listed keys and component types, so any new kind of
 * component stays out until it is added to kKept. MakeGhostTemplate hands the root to Strip, which
 * calls itself for each child, and then renames the root alone. The input is never changed.
 */
#include "GhostTemplate.h"

#include <set>

namespace build_content {

namespace {

// What a ghost keeps: where it stands and how it looks.
const std::set<std::string> kKept = {"MeshFilter", "MeshRenderer", "SkinnedMeshRenderer"};

nlohmann::json Strip(const nlohmann::json& o, const std::string& material) {
  nlohmann::json out = nlohmann::json::object();
  for (const char* key : {"name", "position", "rotation", "scale", "active"})
    if (o.contains(key)) out[key] = o[key];
  // Set on every object in the tree, whatever layer the source names.
  out["layer"] = "Ghost";
  nlohmann::json comps = nlohmann::json::array();
  if (o.contains("components") && o["components"].is_array())
    for (const auto& c : o["components"]) {
      const std::string type = c.value("type", std::string());
      if (!kKept.count(type)) continue;
      nlohmann::json kept = c;
      if (type != "MeshFilter") {
        // Indexing creates "fields" if the component has none, so the overrides hold even where
        // the source relied on defaults.
        kept["fields"]["material"] = material;
        kept["fields"]["castShadows"] = false;
        kept["fields"]["receiveShadows"] = false;
      }
      comps.push_back(std::move(kept));
    }
  out["components"] = std::move(comps);
  if (o.contains("children") && o["children"].is_array()) {
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : o["children"]) children.push_back(Strip(child, material));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace

nlohmann::json MakeGhostTemplate(const nlohmann::json& object, const std::string& ghostName,
                                 const std::string& ghostMaterial) {
  nlohmann::json ghost = Strip(object, ghostMaterial);
  ghost["name"] = ghostName;
  return ghost;
}

}  // namespace build_content
