#pragma once
// Shared content (meshes, materials, textures, clips) loaded once per path and referenced from
// fields as std::shared_ptr<T>. Each service registers a loader for its asset types.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/FieldTraits.h"

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The content path it was loaded from; empty for assets made in code.
  std::string path;
};

class AssetCache {
 public:
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, ReadContext& ctx)>;

  template <class T>
  void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& path, ReadContext& ctx)> loader) {
    loaders_[typeid(T)] = [loader](const std::string& path, ReadContext& ctx) -> std::shared_ptr<Asset> {
      return loader(path, ctx);
    };
  }

  // Loads once per (type, path). Null, with ctx.error set, when there is no loader or it fails.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path, ReadContext& ctx) {
    return std::static_pointer_cast<T>(LoadAny(typeid(T), path, ctx));
  }
  void Clear() { cache_.clear(); }

 private:
  std::shared_ptr<Asset> LoadAny(std::type_index type, const std::string& path, ReadContext& ctx);

  std::map<std::type_index, Loader> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
};

namespace detail {
AssetCache& AssetsOf(Runtime& rt);
}

// Asset fields hold a content path in files ("meshes/brick.json") or null.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> : DefaultCopy<std::shared_ptr<T>> {
  static const char* Name() { return "asset"; }
  static bool Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return true;
    }
    if (!j.is_string()) return ctx.Fail(std::string("expected an asset path, got ") + detail::JsonKind(j));
    if (!ctx.runtime) return ctx.Fail("assets cannot be loaded here");
    auto a = detail::AssetsOf(*ctx.runtime).template Load<T>(j.get<std::string>(), ctx);
    if (!a) return false;
    v = std::move(a);
    return true;
  }
  static Json Write(const std::shared_ptr<T>& v, WriteContext&) { return v ? Json(v->path) : Json(nullptr); }
};

}  // namespace engine
