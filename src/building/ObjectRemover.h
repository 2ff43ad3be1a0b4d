#pragma once
// Deletes objects from the scene. While switched on it casts a ray from the camera each frame,
// outlines the object struck (unless its tag is ignored) and removes it on the delete key.
// Switching it on switches placing off and closes the builder menu.
#include <string>
#include <vector>

#include "common/Colour.h"
#include "common/LayerMask.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEvent.h"

namespace engine::render {
class Camera;
}

namespace BuildSystem {

class ObjectPlacer;
class ObjectSelector;

class ObjectRemover : public engine::Component {
 public:
  engine::Handle<engine::render::Camera> cam;
  common::LayerMask hitLayers;
  std::vector<std::string> ignoredTags;
  float maxHitDistance = 10.0f;
  bool removeInScreenCenter = false;
  bool shouldDisablePlacer = true;
  bool useCustomOutlineColor = true;
  common::Colour outlineColor{1, 0, 0, 1};
  std::string Toggle_Key = "R";
  std::string Delete_key = "Mouse 0";
  // On a touch screen the finger that taps the on-screen "Remove" control is also the delete
  // key; with this set, a press that lands on the retained UI deletes nothing.
  bool ignorePressOverUi = false;
  engine::Handle<ObjectPlacer> object_placer;
  engine::Handle<ObjectSelector> object_selector;
  bool isEnabled = false;
  engine::Handle<engine::SceneObject> selected_object;
  engine::Transform* camT = nullptr;
  // Raised with the object the delete key is about to remove, before it goes; tools that
  // record builds (undo) read its pose here.
  engine::ui::UiEvent<engine::SceneObject*> OnObjectRemove;

  static void Describe(engine::TypeBuilder<ObjectRemover>& t);

  void Activate(bool val);
  // The on-screen form of the toggle key.
  void ToggleRemover() { Activate(!isEnabled); }
  void SetOutlineColor(common::Colour c);
  void AddIgnoreTag(std::string tag) { ignoredTags.push_back(std::move(tag)); }
  void RemoveIgnoreTag(std::string tag);
  void ResetIgnoreTags() { ignoredTags.clear(); }

  void OnStart() override;
  void OnFrame() override;

  void UpdateSelectedObject();
  void ResetSelectedObject();
  void deleteSelectedObject();
  bool hasIgnoreTag(const std::string& obj_tag) const;
};

}  // namespace BuildSystem
