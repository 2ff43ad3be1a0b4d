#pragma once
// The scene's UI event system: with one in the scene the UI service sends pointer events to the
// retained controls, and game code asks it whether the pointer is over the UI and which element
// is selected. A scene without one has no pointer input on its retained UI.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {

class UiService;

class EventSystem : public Component {
 public:
  // Whether the primary pointer (the mouse, or the first finger) is over a UI element that
  // takes pointer events. The immediate-mode GUI does not count.
  bool IsPointerOverUI() const;
  // The same for any screen point (pixels, origin bottom left) and for one touch's finger.
  bool IsPointOverUI(common::Vector2 screenPoint) const;
  bool IsFingerOverUI(int fingerId) const;

  // The element chosen last (a press on a control selects it, a press elsewhere clears it).
  SceneObject* currentSelected() const { return selected_.get(); }
  void SetSelected(SceneObject* o) { selected_ = o; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<EventSystem>&) {}

 private:
  UiService* Service() const;
  Handle<SceneObject> selected_;
};

}  // namespace engine::ui
