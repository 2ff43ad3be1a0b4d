/*
 * Reads item and catalogue JSON into shared assets, and lets scene fields refer to those assets by
 * path. Both public load functions register the parsers and then ask the runtime's asset cache for
 * the path. The catalogue parser goes back to that cache for its items, so the item loader has to
 * be registered as well. Reasons for a failure travel in a ReadContext: a broken item gives null,
 * a catalogue drops the bad entry, and a scene field ends up null with a log line while the scene
 * read goes on.
 */
#include "building/BuildItem.h"

#include <filesystem>
#include <set>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"

namespace BuildSystem {

// Only a missing picture or Prefab makes an item unusable; an empty name or a missing ghost is
// logged and the item still passes. The picture is tested first, so an item lacking both is
// reported for the picture alone.
bool BuildItem::isValid(common::Log& log) const {
  if (Name.empty()) log.Warning("Build Item name is null");
  if (!UiPicture) {
    log.Error("item: " + objectName + " has null UiPicture!");
    return false;
  }
  if (!Prefab) {
    log.Error("item: " + objectName + " has null Prefab!");
    return false;
  }
  if (!ghostCache) log.Error("item: " + objectName + " has no cached ghost please regenerate it");
  return true;
}

namespace {

// 1,048,576 bytes. A file of exactly this size still passes, as the test is for larger.
constexpr std::size_t kMaxFileBytes = 1 << 20;

bool ReadContentJson(engine::Runtime& rt, const std::string& path, engine::Json& out, engine::ReadContext& ctx) {
  auto r = engine::platform::ReadWholeFile(rt.ContentPath(path));
  if (r.status != engine::platform::ReadStatus::Ok)
    return ctx.Fail(r.status == engine::platform::ReadStatus::Missing ? "no such file" : "cannot be read (" + r.error + ")");
  if (r.bytes.size() > kMaxFileBytes) return ctx.Fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
  // The false turns parse exceptions off: broken text comes back as a discarded value, which has
  // to be tested before anything else is asked of it.
  out = engine::Json::parse(r.bytes, nullptr, false);
  if (out.is_discarded()) return ctx.Fail("not valid JSON");
  if (!out.is_object()) return ctx.Fail("not a JSON object");
  return true;
}

// A template reference stays unset when the name is empty or names no template; the template
// store logs a template that exists but does not load.
bool ReadTemplate(engine::Runtime& rt, const engine::Json& j, const char* key, engine::Handle<engine::SceneObject>& out,
                  engine::ReadContext& ctx) {
  // j is const, and operator[] on a const object needs the key to exist, so contains comes first.
  if (!j.contains(key) || j[key].is_null()) return true;
  if (!j[key].is_string()) return ctx.Fail(std::string("\"") + key + "\" is not a template name");
  const std::string name = j[key].get<std::string>();
  if (name.empty()) return true;
  // "BuildWall" counts as existing when templates/BuildWall.json is there or when the store
  // already knows the name, so a template without a file of its own is found too.
  if (!std::filesystem::exists(rt.ContentPath("templates/" + name + ".json")) && !rt.templates().Has(name)) return true;
  out = rt.templates().Get(name);
  return true;
}

// Missing keys leave their fields unset, unknown keys only warn, and a key holding the wrong kind
// of value fails the whole item.
std::shared_ptr<BuildItem> ParseItem(engine::Runtime& rt, const std::string& path, engine::ReadContext& ctx) {
  engine::Json j;
  if (!ReadContentJson(rt, path, j, ctx)) return nullptr;
  static const std::set<std::string> kKeys = {"Name", "UiPicture", "Prefab", "ghostCache"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kKeys.count(it.key())) rt.log().Warning(path + ": unknown key \"" + it.key() + "\"");
  auto item = std::make_shared<BuildItem>();
  item->path = path;
  // "build/items/BuildWall.json" gives "BuildWall".
  item->objectName = std::filesystem::path(path).stem().string();
  if (j.contains("Name")) {
    // The comma expression records the reason in ctx first and then returns null.
    if (!j["Name"].is_string()) return ctx.Fail("\"Name\" is not a text"), nullptr;
    item->Name = j["Name"].get<std::string>();
  }
  if (j.contains("UiPicture") && !j["UiPicture"].is_null()) {
    if (!j["UiPicture"].is_string()) return ctx.Fail("\"UiPicture\" is not a texture path"), nullptr;
    const std::string picture = j["UiPicture"].get<std::string>();
    // A picture that was never made stays unset (the item's check names it) rather than
    // showing the texture loader's magenta stand-in.
    if (!picture.empty() && std::filesystem::is_regular_file(rt.ContentPath(picture)))
      item->UiPicture = rt.assets().Load<engine::render::Texture>(picture, ctx);
  }
  if (!ReadTemplate(rt, j, "Prefab", item->Prefab, ctx)) return nullptr;
  if (!ReadTemplate(rt, j, "ghostCache", item->ghostCache, ctx)) return nullptr;
  return item;
}

void EnsureLoaders(engine::Runtime& rt) {
  // The loaders stay registered after this call returns, so they carry the runtime's address by
  // value.
  engine::Runtime* r = &rt;
  // Registering again only replaces the same function; the cache itself is kept.
  rt.assets().RegisterLoader<BuildItem>(
      [r](const std::string& path, engine::ReadContext& ctx) { return ParseItem(*r, path, ctx); });
  rt.assets().RegisterLoader<BuildItemContainer>(
      [r](const std::string& path, engine::ReadContext& ctx) -> std::shared_ptr<BuildItemContainer> {
        engine::Json j;
        if (!ReadContentJson(*r, path, j, ctx)) return nullptr;
        // Without a list the whole catalogue fails, while a bad entry below costs only itself. An
        // empty list loads, but the container's isValid is then false.
        if (!j.contains("items") || !j["items"].is_array()) return ctx.Fail("\"items\" is not a list"), nullptr;
        auto list = std::make_shared<BuildItemContainer>();
        list->path = path;
        for (std::size_t i = 0; i < j["items"].size(); ++i) {
          const engine::Json& entry = j["items"][i];
          // ic names the place in the catalogue, such as "/items/2", and itemCtx collects the
          // item's own reason. Neither goes into ctx, so one bad entry does not fail the
          // catalogue.
          engine::ReadContext ic = engine::ReadContext::Detached(*r);
          ic.file = path;
          ic.path = "/items/" + std::to_string(i);
          std::shared_ptr<BuildItem> item;
          if (!entry.is_string()) {
            ic.Fail("expected an item path");
          } else {
            engine::ReadContext itemCtx = engine::ReadContext::Detached(*r);
            item = r->assets().Load<BuildItem>(entry.get<std::string>(), itemCtx);
            if (!item) ic.Fail(entry.get<std::string>() + ": " + itemCtx.error);
          }
          // File order is kept and a null never enters the list; positions after a dropped entry
          // move up by one.
          if (item) list->items.push_back(std::move(item));
          else r->log().Error(ic.Describe());
        }
        return list;
      });
}

}  // namespace

// Registering on each call means no start-up step has to run before the first load, whichever
// runtime is passed.
std::shared_ptr<BuildItem> LoadBuildItem(engine::Runtime& rt, const std::string& path, engine::ReadContext& ctx) {
  EnsureLoaders(rt);
  return rt.assets().Load<BuildItem>(path, ctx);
}

std::shared_ptr<BuildItemContainer> LoadBuildItemContainer(engine::Runtime& rt, const std::string& path,
                                                           engine::ReadContext& ctx) {
  EnsureLoaders(rt);
  return rt.assets().Load<BuildItemContainer>(path, ctx);
}

}  // namespace BuildSystem

namespace engine {

bool FieldTraits<std::shared_ptr<BuildSystem::BuildItem>, void>::Read(const Json& j,
                                                                       std::shared_ptr<BuildSystem::BuildItem>& v,
                                                                       ReadContext& ctx) {
  // Null is a valid value: it clears the field and counts as read.
  if (j.is_null()) return v = nullptr, true;
  if (!j.is_string()) return ctx.Fail(std::string("expected an item path, got ") + detail::JsonKind(j));
  if (!ctx.runtime) return ctx.Fail("items cannot be loaded here");
  // A bad item file leaves the field unset, with one line naming the file, instead of failing
  // the whole scene: the components report an unset item in their own words.
  ReadContext own = ReadContext::Detached(*ctx.runtime);
  // v is overwritten even on failure, so a field that held an item before does not keep it.
  v = BuildSystem::LoadBuildItem(*ctx.runtime, j.get<std::string>(), own);
  if (!v) ctx.runtime->log().Error(j.get<std::string>() + ": " + own.error);
  return true;
}

// Returns false only for a value of the wrong kind or a context without a runtime. A catalogue
// file that cannot be read gives a null field and true; one with some bad entries gives a shorter
// list.
bool FieldTraits<std::shared_ptr<BuildSystem::BuildItemContainer>, void>::Read(
    const Json& j, std::shared_ptr<BuildSystem::BuildItemContainer>& v, ReadContext& ctx) {
  if (j.is_null()) return v = nullptr, true;
  if (!j.is_string()) return ctx.Fail(std::string("expected a catalogue path, got ") + detail::JsonKind(j));
  if (!ctx.runtime) return ctx.Fail("catalogues cannot be loaded here");
  ReadContext own = ReadContext::Detached(*ctx.runtime);
  v = BuildSystem::LoadBuildItemContainer(*ctx.runtime, j.get<std::string>(), own);
  if (!v) ctx.runtime->log().Error(j.get<std::string>() + ": " + own.error);
  return true;
}

}  // namespace engine
