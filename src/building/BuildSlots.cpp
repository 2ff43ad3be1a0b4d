/*
 * Saves the objects the player placed as named JSON files and rebuilds them on request. Saving
 * walks the history's placed list and writes each object's template name and current pose. Loading
 * turns those names back into items, and only once the whole file has been checked does it clear
 * the history and place the good entries through the placer. Pictures follow a save over the next
 * frames by way of pendingPicture_ and capturing_. Attach has to supply a placer and a history
 * before a load can work. The free functions at the end need only a runtime and a folder, and the
 * component's own listing and deleting go through them.
 */
#include "building/BuildSlots.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "building/BuildHistory.h"
#include "building/ObjectPlacer.h"
#include "building/ObjectSelector.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Templates.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"

namespace BuildSystem {

namespace {

// Callers test the result for null before using it.
engine::platform::PlatformServices* Platform(engine::Runtime& rt) {
  return rt.Service<engine::platform::PlatformServices>();
}

// Poses to a millionth of a unit: far inside what a placing can tell apart, and short numbers
// keep a slot small and quick to read back.
double Short(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

// The rounding is done in double: a float 0.1 widened as it is would be written as
// 0.10000000149011612, and here becomes 0.1. The quaternion sits one level down, under "rotation",
// in the order x, y, z, w.
engine::Json PoseJson(common::Vector3 p, common::Quaternion q) {
  return {{"position", engine::Json::array({Short(p.x), Short(p.y), Short(p.z)})},
          {"rotation", {{"quaternion", engine::Json::array({Short(q.x), Short(q.y), Short(q.z), Short(q.w)})}}}};
}

namespace {

// Uses the file's modification time, so every rewrite of the slot moves its date. A file that
// cannot be queried gives an empty text.
std::string DateOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  std::tm tm{};
  const std::time_t t = st.st_mtime;
  // localtime_r fills the caller's tm, where plain localtime would share one static buffer.
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

}  // namespace

void BuildSlots::Describe(engine::TypeBuilder<BuildSlots>& t) {
  t.Field("folder", &BuildSlots::folder)
      .Field("takePictures", &BuildSlots::takePictures)
      .Field("catalogue", &BuildSlots::catalogue);
}

void BuildSlots::OnStart() {
  if (!attached_) Attach(GetComponent<ObjectPlacer>(), GetComponent<BuildHistory>());
}

void BuildSlots::Attach(ObjectPlacer* placer, BuildHistory* history) {
  // Set even when a pointer is null, so OnStart does not look for components after an explicit
  // Attach.
  attached_ = true;
  placer_ = placer;
  history_ = history;
  if (!placer || !history)
    log().Warning("BuildSlots on " + object().name() + ": needs an ObjectPlacer and a BuildHistory on the object");
}

// A picture spans two calls: the first asks for the screenshot and raises capturing_, the next
// lowers it. A path queued by another save in between waits for the call after that, because the
// lowering branch does nothing else.
void BuildSlots::OnFrame() {
  // The picture is taken a frame after the save so that the panels can step out of it.
  if (capturing_) {
    capturing_ = false;
  } else if (!pendingPicture_.empty()) {
    auto& renderer = engine::render::RendererOf(runtime());
    if (renderer.drawing()) {
      renderer.CaptureScreenshot(pendingPicture_);
      capturing_ = true;
    }
    // Cleared even when nothing is drawn: the request is dropped, not kept for a later and
    // different view.
    pendingPicture_.clear();
  }
}

// Gives the reason for refusing, or nullopt for a good name, so a result that tests true means
// refused. The length is counted in bytes. With no '/', '\' or '.' allowed, a name cannot point
// out of the slot folder or bring its own extension.
std::optional<std::string> BuildSlots::RefuseSlotName(std::string_view name) {
  if (name.empty() || name.size() > 40) return "a build's name has 1 to 40 characters";
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_';
    if (!ok) return "a build's name holds only letters, digits, spaces, '-' and '_'";
  }
  // front() and back() need a non-empty name, which the first check guarantees.
  if (name.front() == ' ' || name.back() == ' ') return "a build's name does not start or end with a space";
  return std::nullopt;
}

// Relative to the data folder, for example "builds/Build 1.json"; DataPath turns it into a full
// path where one is needed.
std::string BuildSlots::FileOf(const std::string& name, const char* ext) const {
  return folder + "/" + name + ext;
}

// The slot name is used only in the warnings. An object whose template has no name is left out,
// and the save goes on with the rest.
std::string BuildSlots::TextOf(const std::string& slot) const {
  engine::Json objects = engine::Json::array();
  BuildHistory* history = history_.get();
  if (history) {
    for (const PlacedObject& p : history->Placed()) {
      const std::string* tpl = p.item && p.item->Prefab ? runtime().templates().NameOf(p.item->Prefab.get()) : nullptr;
      if (!tpl) {
        log().Warning("Build \"" + slot + "\": " + p.object->name() + " has no object template; not saved");
        continue;
      }
      const engine::Transform& t = p.object->transform();
      engine::Json entry = PoseJson(t.position(), t.rotation());
      entry["template"] = *tpl;
      objects.push_back(std::move(entry));
    }
  }
  // One entry a line: small, and still readable and mendable by hand.
  std::string text = "{\"objects\": [";
  // The separator goes in front of each entry, so there is no trailing comma, and an empty build
  // still gives valid JSON.
  for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ",\n " : "\n ") + objects[i].dump();
  return text + "\n]}\n";
}

bool BuildSlots::Save(const std::string& name) {
  if (auto why = RefuseSlotName(name)) {
    log().Error("Cannot save the build \"" + name + "\": " + *why);
    message_ = "Not saved: " + *why;
    return false;
  }
  auto* platform = Platform(runtime());
  if (!platform || platform->dataFolder().empty()) {
    log().Error("Cannot save the build \"" + name + "\": the game has no data folder");
    message_ = "Not saved: this device gives the game no place to keep files";
    return false;
  }
  const std::string text = TextOf(name);
  // The write is not tried when the folder cannot be made.
  if (!engine::platform::EnsureFolder(platform->DataPath(folder), log()) ||
      !platform->WriteDataFile(FileOf(name, ".json"), text)) {
    // The write went to a temporary file first: the slot's previous content is untouched.
    message_ = "Could not save \"" + name + "\" (is the storage full?). Its previous save is kept.";
    return false;
  }
  message_ = "Saved \"" + name + "\"";
  // Queued only after the build itself is written, so a failed save leaves the old picture in
  // place. A second save before the next frame replaces the path, and only that later one gets a
  // picture.
  if (takePictures) pendingPicture_ = platform->DataPath(FileOf(name, ".png"));
  return true;
}

// Compares template names, since that is all a slot stores. The first match wins: of two items
// sharing a template, the earlier in the search order is used, whichever one was placed
// originally.
std::shared_ptr<BuildItem> BuildSlots::ItemForTemplate(const std::string& templateName) const {
  // The catalogue the menu shows, then anything the player built from elsewhere.
  auto matches = [&](const std::shared_ptr<BuildItem>& item) {
    if (!item || !item->Prefab) return false;
    const std::string* n = runtime().templates().NameOf(item->Prefab.get());
    return n && *n == templateName;
  };
  if (catalogue)
    for (const auto& item : catalogue->items)
      if (matches(item)) return item;
  if (ObjectPlacer* p = placer_.get()) {
    if (auto* selector = p->GetComponent<ObjectSelector>(); selector && selector->buildObjectList)
      for (const auto& item : selector->buildObjectList->items)
        if (matches(item)) return item;
    if (matches(p->objectToPlace)) return p->objectToPlace;
  }
  // This last source works only while the current build still exists, which is why Load looks up
  // its items before it clears the history.
  if (BuildHistory* h = history_.get())
    for (const auto& placed : h->Placed())
      if (matches(placed.item)) return placed.item;
  return nullptr;
}

// Every return before the file has parsed leaves read false and the current build untouched.
SlotLoad BuildSlots::Load(const std::string& name) {
  SlotLoad result;
  if (auto why = RefuseSlotName(name)) {
    log().Error("Cannot load the build \"" + name + "\": " + *why);
    message_ = "Not loaded: " + *why;
    return result;
  }
  auto* platform = Platform(runtime());
  ObjectPlacer* placer = placer_.get();
  BuildHistory* history = history_.get();
  if (!platform || !placer || !history) {
    log().Error("Cannot load the build \"" + name + "\": no data folder, placer or history");
    message_ = "Not loaded";
    return result;
  }
  const std::string file = FileOf(name, ".json");
  const auto read = platform->ReadDataFile(file);
  if (read.status == engine::platform::ReadStatus::Missing) {
    log().Error("Build slot \"" + name + "\": there is no such save");
    message_ = "There is no build \"" + name + "\"";
    return result;
  }
  if (read.status != engine::platform::ReadStatus::Ok) {
    log().Error("Build slot \"" + name + "\": could not read it: " + read.error);
    message_ = "Could not read \"" + name + "\"";
    return result;
  }

  // The player's build stays as it is when the file cannot be read at all; the file is kept.
  engine::SceneReader reader(runtime(), file, true);
  engine::Json root;
  if (!reader.Parse(read.bytes, root) || !root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
    // The reader has no error of its own when the text is good JSON of the wrong shape, so that
    // case gets a fixed reason.
    const std::string why = reader.error().empty() ? "expected {\"objects\": [...]}" : reader.ErrorLine();
    log().Error("Build slot \"" + name + "\": does not parse: " + why);
    message_ = "\"" + name + "\" is damaged and was not loaded (the file is kept)";
    return result;
  }
  // From here on the current build will be replaced, even if the list is empty or every entry is
  // skipped.
  result.read = true;

  // Holds copies and a shared pointer, so an entry outlives both the parsed JSON and the history's
  // list, which may be where its item was found.
  struct Entry {
    std::shared_ptr<BuildItem> item;
    common::Vector3 position;
    common::Quaternion rotation;
  };
  // "id", "name" and "scale" are accepted but not used here; a key outside this set rejects its
  // entry.
  static const std::set<std::string> kKeys = {"template", "id", "name", "position", "rotation", "scale"};
  std::vector<Entry> good;
  // Remembers the item for each template name, null results included, so a build of 500 equal
  // walls searches the catalogues once.
  std::map<std::string, std::shared_ptr<BuildItem>> items;
  std::string firstBad;
  const engine::Json& objects = root["objects"];
  good.reserve(objects.size());
  engine::ReadContext ctx = engine::ReadContext::Detached(runtime());
  ctx.file = file;
  // The entry's path is spelled out only for a message: most entries are good.
  auto at = [](std::size_t i) { return "/objects/" + std::to_string(i); };
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const engine::Json& e = objects[i];
    // One context serves all entries, so the previous entry's error has to go first.
    ctx.error.clear();
    // An entry without "position" or "rotation" keeps these starting values and is still good.
    Entry entry{nullptr, {}, common::Quaternion::Identity()};
    std::string why;
    if (!e.is_object() || !e.contains("template") || !e["template"].is_string()) {
      why = at(i) + ": expected an object template instance {\"template\": ..., \"position\": ...}";
    } else {
      // why holds the first problem found; once it is set, the later checks are skipped, so an
      // entry gives one error line.
      for (const auto& [key, value] : e.items())
        if (!kKeys.count(key) && why.empty()) why = at(i) + "/" + key + ": unknown key";
      const std::string& tpl = e["template"].get_ref<const std::string&>();
      auto found = items.find(tpl);
      if (found == items.end()) found = items.emplace(tpl, ItemForTemplate(tpl)).first;
      entry.item = found->second;
      if (why.empty() && !entry.item) why = at(i) + "/template: \"" + tpl + "\" is no item of the catalogue";
      if (why.empty()) {
        if (auto p = e.find("position"); p != e.end() && !engine::FieldTraits<common::Vector3>::Read(*p, entry.position, ctx))
          why = at(i) + "/position: " + ctx.error;
      }
      if (why.empty()) {
        if (auto r = e.find("rotation"); r != e.end() && !engine::FieldTraits<common::Quaternion>::Read(*r, entry.rotation, ctx))
          why = at(i) + "/rotation: " + ctx.error;
      }
    }
    if (!why.empty()) {
      log().Error("Build slot \"" + name + "\": " + why);
      // Only the first bad entry is quoted to the player; the log has them all.
      if (firstBad.empty()) firstBad = why;
      ++result.skipped;
      continue;
    }
    good.push_back(std::move(entry));
  }
  // The parsed text is no longer needed: free it before the placings allocate theirs.
  root = engine::Json();

  // Has to come after the item lookups and before the placings, which would otherwise be cleared
  // along with the old build.
  history->ClearAll();
  {
    // The inner block ends this object's life right after the last placing, which is when the
    // player's own item, ghost and yaw come back.
    PlacerRestore keep(*placer);
    // loaded counts only the placings the placer accepted, so it can be lower than the number of
    // good entries.
    for (const Entry& e : good)
      if (placer->PlaceAt(e.item, e.position, e.rotation)) ++result.loaded;
  }
  message_ = "Loaded \"" + name + "\"";
  if (result.skipped > 0)
    message_ += ", " + std::to_string(result.skipped) + " left out (" + firstBad + "); the file is kept";
  return result;
}

// The message does not tell a refused name or a missing data folder from a slot that is not there.
bool BuildSlots::Delete(const std::string& name) {
  const bool gone = DeleteSlotFiles(runtime(), folder, name);
  message_ = gone ? "Deleted \"" + name + "\"" : "There is no build \"" + name + "\"";
  return gone;
}

std::vector<SlotInfo> BuildSlots::List() const { return ListSlotFiles(runtime(), folder); }

// Lists the folder afresh on each call, so a slot just saved or deleted is taken into account.
std::string BuildSlots::FreeName() const { return FreeSlotName(List()); }

bool DeleteSlotFiles(engine::Runtime& rt, const std::string& folder, const std::string& name) {
  auto* platform = Platform(rt);
  if (BuildSlots::RefuseSlotName(name) || !platform || platform->dataFolder().empty()) return false;
  std::error_code ec;
  // The error_code overloads report failure instead of throwing. The result speaks for the build
  // file alone; the picture is removed whether or not that file was there.
  const bool gone = std::filesystem::remove(platform->DataPath(folder + "/" + name + ".json"), ec);
  std::filesystem::remove(platform->DataPath(folder + "/" + name + ".png"), ec);
  return gone;
}

std::vector<SlotInfo> ListSlotFiles(engine::Runtime& rt, const std::string& folder) {
  std::vector<SlotInfo> out;
  auto* platform = Platform(rt);
  if (!platform || platform->dataFolder().empty()) return out;
  std::error_code ec;
  // A folder that does not exist yet sets ec and gives an end iterator, so the list is simply
  // empty.
  for (const auto& f : std::filesystem::directory_iterator(platform->DataPath(folder), ec)) {
    if (!f.is_regular_file(ec) || f.path().extension() != ".json") continue;
    const std::string name = f.path().stem().string();
    // A file put there by hand under a name that Load and Delete would refuse is not offered.
    if (BuildSlots::RefuseSlotName(name)) continue;
    SlotInfo info{name, DateOf(f.path().string()), {}};
    const std::string picture = platform->DataPath(folder + "/" + name + ".png");
    if (std::filesystem::exists(picture, ec)) info.picturePath = picture;
    out.push_back(std::move(info));
  }
  // Directory order is unspecified, hence the sort. It compares characters, so "Build 10" comes
  // before "Build 2".
  std::sort(out.begin(), out.end(), [](const SlotInfo& a, const SlotInfo& b) { return a.name < b.name; });
  return out;
}

// With "Build 1" and "Build 3" in use the answer is "Build 2". The loop ends because n names can
// block at most n numbers.
std::string FreeSlotName(const std::vector<SlotInfo>& slots) {
  std::set<std::string> used;
  for (const auto& s : slots) used.insert(s.name);
  for (int n = 1;; ++n)
    if (!used.count("Build " + std::to_string(n))) return "Build " + std::to_string(n);
}

}  // namespace BuildSystem
