#pragma once
// Saved builds. A slot is a scene file in the data folder, "builds/<name>.json", holding one
// template instance per built object: the item's object template and its pose,
//
//   {"objects": [{"template": "BuildWall", "position": [x, y, z], "rotation": {"quaternion": [x, y, z, w]}}]}
//
// written atomically (a failed write leaves the previous slot as it was), with a picture of the
// screen beside it ("builds/<name>.png"). Loading reads the entries with the scene format's own
// parser and field readers, clears what was built and places every good entry through the
// placer's own steps, so each placing raises the placer's notifications as a placing by hand
// does. A bad entry (unknown item, bad or non-finite pose) is one error line naming the slot and
// the entry and is left out; the file itself is never rewritten by a load.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "building/BuildItem.h"
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace BuildSystem {

class BuildHistory;
class ObjectPlacer;

struct SlotInfo {
  std::string name;
  std::string date;         // "YYYY-MM-DD HH:MM", local time of the last save
  std::string picturePath;  // full path of the picture, empty when there is none
};

struct SlotLoad {
  bool read = false;  // the file was there and parsed
  int loaded = 0;
  int skipped = 0;
};

// What the list screen of saved builds needs of a kind of build (the builder's, the
// construction kit's).
class SlotStore {
 public:
  virtual ~SlotStore() = default;
  virtual bool Save(const std::string& name) = 0;
  virtual SlotLoad Load(const std::string& name) = 0;
  virtual bool Delete(const std::string& name) = 0;
  virtual std::vector<SlotInfo> List() const = 0;
  virtual std::string FreeName() const = 0;
  virtual const std::string& message() const = 0;
  virtual bool capturing() const = 0;
};

// A slot entry's pose fields, as written.
engine::Json PoseJson(common::Vector3 position, common::Quaternion rotation);

// The files of a slot folder, by slot name: listing, free names, deleting, the refused names.
std::vector<SlotInfo> ListSlotFiles(engine::Runtime& rt, const std::string& folder);
std::string FreeSlotName(const std::vector<SlotInfo>& slots);
bool DeleteSlotFiles(engine::Runtime& rt, const std::string& folder, const std::string& name);

class BuildSlots : public engine::Component, public SlotStore {
 public:
  // Inside the data folder.
  std::string folder = "builds";
  // Take a picture of the screen with each save (needs drawing).
  bool takePictures = true;
  // The items a slot may name; unset: the catalogue of the selector on the placer's object.
  std::shared_ptr<BuildItemContainer> catalogue;

  static void Describe(engine::TypeBuilder<BuildSlots>& t);

  bool Save(const std::string& name) override;
  SlotLoad Load(const std::string& name) override;
  bool Delete(const std::string& name) override;
  // Slots by name.
  std::vector<SlotInfo> List() const override;
  // "Build N" for the smallest N not in use.
  std::string FreeName() const override;
  // What the player should read about the last save, load or delete ("" when nothing).
  const std::string& message() const override { return message_; }
  // True while a picture for a save is being taken this frame (the panels keep out of it).
  bool capturing() const override { return capturing_; }

  // A slot name is 1 to 40 letters, digits, spaces, '-' or '_' (it becomes a file name).
  static std::optional<std::string> RefuseSlotName(std::string_view name);

  void Attach(ObjectPlacer* placer, BuildHistory* history);
  void OnStart() override;
  void OnFrame() override;

 private:
  std::shared_ptr<BuildItem> ItemForTemplate(const std::string& templateName) const;
  std::string FileOf(const std::string& name, const char* ext) const;
  std::string TextOf(const std::string& slot) const;

  engine::Handle<ObjectPlacer> placer_;
  engine::Handle<BuildHistory> history_;
  std::string message_;
  std::string pendingPicture_;
  bool capturing_ = false;
  bool attached_ = false;
};

}  // namespace BuildSystem
