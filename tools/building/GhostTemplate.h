#pragma once
// A ghost template from an object template: the same tree of objects and meshes, drawn with the
// see-through ghost material, on the "Ghost" layer, casting no shadow, and with nothing that
// takes part in physics or play (colliders, bodies, scripts), so the placing ray never meets it.
#include <string>

#include <nlohmann/json.hpp>

namespace build_content {

// `object` is a template file's root object; the result is named `ghostName`.
nlohmann::json MakeGhostTemplate(const nlohmann::json& object, const std::string& ghostName,
                                 const std::string& ghostMaterial);

}  // namespace build_content
