#pragma once
// The range's weapon bar: one weapon object is active at a time. On-screen buttons call
// Select(n); on the desktop the number keys 1 to 9 choose. A press that lands on a control
// belongs to the control, so the chosen weapon sits that frame out (it is made inactive for the
// frame and back at its end); this runs before the weapons, as the bar is made before them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphics.h"

namespace weapons {

class WeaponBar : public engine::Component {
 public:
  std::vector<engine::Handle<engine::SceneObject>> weapons;
  std::vector<std::string> names;
  engine::Handle<engine::ui::Text> label;  // shows the weapon in hand
  int selected = 0;

  static void Describe(engine::TypeBuilder<WeaponBar>& t) {
    t.Field("weapons", &WeaponBar::weapons)
        .Field("names", &WeaponBar::names)
        .Field("label", &WeaponBar::label)
        .Field("selected", &WeaponBar::selected)
        .Operation("Select", &WeaponBar::Select);
  }

  void OnStart() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Index from 0; out of range is logged and changes nothing.
  void Select(int index);
  engine::SceneObject* current() const;

 private:
  void Show();
  engine::Handle<engine::SceneObject> suspended_;
};

}  // namespace weapons
