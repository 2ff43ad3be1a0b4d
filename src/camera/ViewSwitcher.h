#pragma once
// Switches between views: each entry of `views` is a camera object (with its controls); the
// shown one is active and the others inactive. `NextView` (a button, or `switchKey`) goes on to
// the next one. The `listener` object, when set, moves to the shown view so the player hears
// from where they look, and `label` names the view shown.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Keys.h"
#include "engine/ui/Graphics.h"

namespace camera {

class ViewSwitcher : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> views;
  std::vector<std::string> names;  // shown on `label`, one per view; none: the object's name
  int current = 0;
  engine::input::Key switchKey = engine::input::Key::V;
  engine::Handle<engine::SceneObject> listener;
  engine::Handle<engine::ui::Text> label;

  static void Describe(engine::TypeBuilder<ViewSwitcher>& t) {
    t.Field("views", &ViewSwitcher::views)
        .Field("names", &ViewSwitcher::names)
        .Field("current", &ViewSwitcher::current)
        .Field("switchKey", &ViewSwitcher::switchKey)
        .Field("listener", &ViewSwitcher::listener)
        .Field("label", &ViewSwitcher::label)
        .Operation("NextView", &ViewSwitcher::NextView)
        .Operation("ShowView", &ViewSwitcher::ShowView);
  }

  void OnStart() override;
  void OnFrame() override;

  void NextView();
  void ShowView(int index);
};

}  // namespace camera
