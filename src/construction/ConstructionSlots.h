#pragma once
// Saved constructions: the same slot files as the builder's (scene files of template instances
// and poses, in their own folder of the data folder, "constructions/"), written atomically with
// a picture beside them. Loading clears what was built and builds every good entry through the
// kit's own path (a ghost at the saved pose, then Build on the surface under it); an entry that
// names no listed template, has a bad pose, or stands where it may not be built is one error
// line naming the slot and the entry, and the file is never rewritten by a load.
#include <string>

#include "building/BuildSlots.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace construction {

class ConstructionHistory;

class ConstructionSlots : public engine::Component, public BuildSystem::SlotStore {
 public:
  engine::Handle<ConstructionHistory> history;
  std::string folder = "constructions";
  bool takePictures = true;

  static void Describe(engine::TypeBuilder<ConstructionSlots>& t);

  bool Save(const std::string& name) override;
  BuildSystem::SlotLoad Load(const std::string& name) override;
  bool Delete(const std::string& name) override;
  std::vector<BuildSystem::SlotInfo> List() const override;
  std::string FreeName() const override;
  const std::string& message() const override { return message_; }
  bool capturing() const override { return capturing_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  std::string message_;
  std::string pendingPicture_;
  bool capturing_ = false;
};

}  // namespace construction
