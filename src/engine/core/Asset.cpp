#include "engine/core/Asset.h"

#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"

namespace engine {

std::shared_ptr<Asset> AssetCache::LoadAny(std::type_index type, const std::string& path, ReadContext& ctx) {
  auto key = std::make_pair(type, path);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  // Asset paths come from scene files: they name something inside the content folder, never
  // a file elsewhere on the device.
  if (auto why = RefuseContentPath(path)) {
    ctx.Fail("asset path \"" + Excerpt(std::string_view(path)) + "\" refused: " + *why);
    return nullptr;
  }
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    ctx.Fail("no loader for assets like \"" + path + "\"");
    return nullptr;
  }
  std::shared_ptr<Asset> a = loader->second(path, ctx);
  if (!a) {
    ctx.Fail("cannot load asset \"" + path + "\"");
    return nullptr;
  }
  a->path = path;
  cache_[key] = a;
  return a;
}

namespace detail {
AssetCache& AssetsOf(Runtime& rt) { return rt.assets(); }
}  // namespace detail

}  // namespace engine
