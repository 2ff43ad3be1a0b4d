#pragma once
// The catalogue: buildable items and the ordered list the builder menu shows. Both are content
// assets read once per runtime and shared read-only; the game never edits them.
//
//   content/build/items/<Name>.json  {"Name": "Wall", "UiPicture": "textures/build/BuildWall.png",
//                                     "Prefab": "BuildWall", "ghostCache": "BuildWallGhost"}
//   content/build/<Catalogue>.json   {"items": ["build/items/BuildWall.json", ...]}
//
// "Prefab" and "ghostCache" name object templates; "UiPicture" is a texture path. A reference
// that names nothing loadable stays unset, and the item's check reports it when the item is used.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace common { class Log; }
namespace engine::render { class Texture; }

namespace BuildSystem {

class BuildItem : public engine::Asset {
 public:
  std::string Name;
  std::shared_ptr<engine::render::Texture> UiPicture;
  engine::Handle<engine::SceneObject> Prefab;      // object template root placed into the scene
  engine::Handle<engine::SceneObject> ghostCache;  // object template root cloned as the preview
  // The asset's own name (its file name without folder and extension); the messages use it.
  std::string objectName;

  // Whether the placer can use the item, with what is wrong on `log`. Keeps no state.
  bool isValid(common::Log& log) const;
};

class BuildItemContainer : public engine::Asset {
 public:
  std::vector<std::shared_ptr<BuildItem>> items;
  bool isValid() const { return !items.empty(); }
};

// Loaders through the runtime's asset cache (each path read once). A bad item file gives null
// with the reason in ctx; a bad catalogue entry is logged ("file: /items/N: reason") and left
// out, so the other items still load.
std::shared_ptr<BuildItem> LoadBuildItem(engine::Runtime& rt, const std::string& path, engine::ReadContext& ctx);
std::shared_ptr<BuildItemContainer> LoadBuildItemContainer(engine::Runtime& rt, const std::string& path,
                                                           engine::ReadContext& ctx);

}  // namespace BuildSystem

namespace engine {

// Fields holding an item or a catalogue name its content path, or null.
template <>
struct FieldTraits<std::shared_ptr<BuildSystem::BuildItem>, void> : DefaultCopy<std::shared_ptr<BuildSystem::BuildItem>> {
  static const char* Name() { return "build item"; }
  static bool Read(const Json& j, std::shared_ptr<BuildSystem::BuildItem>& v, ReadContext& ctx);
  static Json Write(const std::shared_ptr<BuildSystem::BuildItem>& v, WriteContext&) {
    return v ? Json(v->path) : Json(nullptr);
  }
};

template <>
struct FieldTraits<std::shared_ptr<BuildSystem::BuildItemContainer>, void>
    : DefaultCopy<std::shared_ptr<BuildSystem::BuildItemContainer>> {
  static const char* Name() { return "build item list"; }
  static bool Read(const Json& j, std::shared_ptr<BuildSystem::BuildItemContainer>& v, ReadContext& ctx);
  static Json Write(const std::shared_ptr<BuildSystem::BuildItemContainer>& v, WriteContext&) {
    return v ? Json(v->path) : Json(nullptr);
  }
};

}  // namespace engine
