/*
 * Keeps named construction layouts as JSON files, working through the history both ways. Saving
 * turns built objects into template names and poses; loading turns those back into builds, but
 * only after every entry has been checked, so an unreadable file leaves the current construction
 * alone. Each save, load or delete leaves its outcome in message_ for the player. The picture is
 * not taken during the save: Save only queues a path, and OnFrame hands it to the renderer.
 */
#include "construction/ConstructionSlots.h"

#include <set>

#include "construction/ConstructionHistory.h"
#include "construction/ConstructionManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneReader.h"
#include "engine/core/Templates.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"

namespace construction {

using BuildSystem::BuildSlots;
using BuildSystem::SlotLoad;

void ConstructionSlots::Describe(engine::TypeBuilder<ConstructionSlots>& t) {
  t.Field("history", &ConstructionSlots::history)
      .Field("folder", &ConstructionSlots::folder)
      .Field("takePictures", &ConstructionSlots::takePictures);
}

void ConstructionSlots::OnStart() {
  // A history set beforehand wins; otherwise one on the same object is taken. Without either, Save
  // and Load refuse.
  if (!history) history = GetComponent<ConstructionHistory>();
  if (!history) log().Warning("ConstructionSlots on " + object().name() + ": no ConstructionHistory to save from");
}

void ConstructionSlots::OnFrame() {
  // capturing_ stays true from the frame that requests the screenshot until the next OnFrame, so
  // code that polls capturing() can tell that a picture is being taken.
  if (capturing_) {
    capturing_ = false;
  } else if (!pendingPicture_.empty()) {
    auto& renderer = engine::render::RendererOf(runtime());
    if (renderer.drawing()) {
      renderer.CaptureScreenshot(pendingPicture_);
      capturing_ = true;
    }
    // Cleared even when the renderer is not drawing, so the picture is dropped rather than retried
    // each frame.
    pendingPicture_.clear();
  }
}

bool ConstructionSlots::Save(const std::string& name) {
  if (auto why = BuildSlots::RefuseSlotName(name)) {
    message_ = "Not saved: " + *why;
    log().Error("Cannot save the construction \"" + name + "\": " + *why);
    return false;
  }
  auto* platform = runtime().Service<engine::platform::PlatformServices>();
  ConstructionHistory* h = history.get();
  if (!platform || platform->dataFolder().empty() || !h || !h->manager) {
    message_ = "Not saved: no place to keep files";
    log().Error("Cannot save the construction \"" + name + "\": no data folder or history");
    return false;
  }
  engine::Json objects = engine::Json::array();
  // Built() gives an item's object name, while the file holds the name its template is registered
  // under, so the manager's item list serves to translate. Load makes the same translation
  // backwards.
  for (const auto& b : h->Built()) {
    const std::string* tpl = nullptr;
    for (const auto& item : h->manager->constructionItems)
      if (item && item->name() == b.item) tpl = runtime().templates().NameOf(item.get());
    if (!tpl) continue;
    const engine::Transform& t = b.object->transform();
    engine::Json entry = BuildSystem::PoseJson(t.position(), t.rotation());
    entry["template"] = *tpl;
    objects.push_back(std::move(entry));
  }
  const std::string file = folder + "/" + name + ".json";
  // The folder has to exist before the write. EnsureFolder gets the full path from DataPath, while
  // WriteDataFile takes one relative to the data folder.
  if (!engine::platform::EnsureFolder(platform->DataPath(folder), log()) ||
      !platform->WriteDataFile(file, engine::Json{{"objects", objects}}.dump(1) + "\n")) {
    message_ = "Could not save \"" + name + "\" (is the storage full?). Its previous save is kept.";
    return false;
  }
  message_ = "Saved \"" + name + "\"";
  // Queued only once the file is written. A second save before the next OnFrame replaces the path,
  // so just the later one gets a picture.
  if (takePictures) pendingPicture_ = platform->DataPath(folder + "/" + name + ".png");
  return true;
}

SlotLoad ConstructionSlots::Load(const std::string& name) {
  SlotLoad result;
  auto* platform = runtime().Service<engine::platform::PlatformServices>();
  ConstructionHistory* h = history.get();
  if (BuildSlots::RefuseSlotName(name) || !platform || !h || !h->manager) {
    message_ = "Not loaded";
    log().Error("Cannot load the construction \"" + name + "\"");
    return result;
  }
  const std::string file = folder + "/" + name + ".json";
  const auto read = platform->ReadDataFile(file);
  if (read.status != engine::platform::ReadStatus::Ok) {
    message_ = "Could not read \"" + name + "\"";
    log().Error("Construction slot \"" + name + "\": could not read it" + (read.error.empty() ? "" : ": " + read.error));
    return result;
  }
  engine::SceneReader reader(runtime(), file, true);
  engine::Json root;
  if (!reader.Parse(read.bytes, root) || !root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
    log().Error("Construction slot \"" + name + "\": does not parse: " +
                (reader.error().empty() ? std::string("expected {\"objects\": [...]}") : reader.ErrorLine()));
    message_ = "\"" + name + "\" is damaged and was not loaded (the file is kept)";
    return result;
  }
  // From here on the slot counts as read, even if every entry turns out bad.
  result.read = true;
  struct Entry {
    std::string item, at;
    common::Vector3 p;
    common::Quaternion q;
  };
  std::vector<Entry> good;
  std::string firstBad;
  // Logs every reason but keeps only the first for the player's message. The build loop uses it
  // too, so skipped counts both malformed entries and refused builds.
  auto bad = [&](const std::string& why) {
    log().Error("Construction slot \"" + name + "\": " + why);
    if (firstBad.empty()) firstBad = why;
    ++result.skipped;
  };
  const engine::Json& objects = root["objects"];
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string at = "/objects/" + std::to_string(i);
    const engine::Json& e = objects[i];
    if (!e.is_object() || !e.contains("template") || !e["template"].is_string()) {
      bad(at + ": expected an object template instance");
      continue;
    }
    const std::string tpl = e["template"].get<std::string>();
    std::string item;
    for (const auto& c : h->manager->constructionItems)
      if (const std::string* n = c ? runtime().templates().NameOf(c.get()) : nullptr; n && *n == tpl) item = c->name();
    if (item.empty()) {
      bad(at + "/template: \"" + tpl + "\" is not listed for building");
      continue;
    }
    engine::ReadContext ctx = engine::ReadContext::Detached(runtime());
    // Position and rotation may be absent: the entry then keeps these defaults. One that is
    // present but unreadable rejects the entry.
    Entry entry{item, at, {}, common::Quaternion::Identity()};
    if (e.contains("position") && !engine::FieldTraits<common::Vector3>::Read(e["position"], entry.p, ctx)) {
      bad(at + "/position: " + ctx.error);
      continue;
    }
    if (e.contains("rotation") && !engine::FieldTraits<common::Quaternion>::Read(e["rotation"], entry.q, ctx)) {
      bad(at + "/rotation: " + ctx.error);
      continue;
    }
    good.push_back(entry);
  }
  // The construction is untouched up to here. A well-formed file with an empty list still clears
  // it.
  h->ClearAll();
  // File order is kept. With five entries, one unlisted template and one refused build give loaded
  // 3 and skipped 2, and the message quotes the unlisted template because the checks ran first.
  for (const Entry& e : good) {
    if (h->BuildAt(e.item, e.p, e.q)) ++result.loaded;
    else bad(e.at + ": it cannot be built where it stands");
  }
  message_ = "Loaded \"" + name + "\"";
  if (result.skipped > 0)
    message_ += ", " + std::to_string(result.skipped) + " left out (" + firstBad + "); the file is kept";
  return result;
}

bool ConstructionSlots::Delete(const std::string& name) {
  const bool gone = BuildSystem::DeleteSlotFiles(runtime(), folder, name);
  message_ = gone ? "Deleted \"" + name + "\"" : "There is no construction \"" + name + "\"";
  return gone;
}

std::vector<BuildSystem::SlotInfo> ConstructionSlots::List() const { return BuildSystem::ListSlotFiles(runtime(), folder); }

std::string ConstructionSlots::FreeName() const { return BuildSystem::FreeSlotName(List()); }

}  // namespace construction
