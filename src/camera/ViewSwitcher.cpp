/*
 * Keeps one view object active out of a list. Start-up, the switch key and NextView all go through
 * ShowView, which wraps the index, stores it in current and then updates the views, the listener
 * and the label.
 */
#include "camera/ViewSwitcher.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace camera {

void ViewSwitcher::OnStart() { ShowView(current); }

void ViewSwitcher::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->KeyPressed(switchKey)) NextView();
}

void ViewSwitcher::NextView() { ShowView(current + 1); }

void ViewSwitcher::ShowView(int index) {
  const int n = static_cast<int>(views.size());
  if (n == 0) return;
  // The second modulo handles negative indices: with 3 views, -1 gives (-1 + 3) % 3 = 2, and 3
  // gives 0.
  current = ((index % n) + n) % n;
  // The shown view goes on before the others go off, so a main camera is never missing.
  engine::SceneObject* shown = views[static_cast<std::size_t>(current)].get();
  // current has already moved on, so the next NextView steps past an unset entry while the earlier
  // view stays active.
  if (!shown) {
    log().Warning("ViewSwitcher on '" + object().name() + "': view " + std::to_string(current) + " is not set");
    return;
  }
  shown->SetActive(true);
  for (int i = 0; i < n; ++i)
    if (i != current)
      if (engine::SceneObject* v = views[static_cast<std::size_t>(i)].get()) v->SetActive(false);
  if (engine::SceneObject* l = listener.get()) {
    l->transform().SetParent(&shown->transform(), false);
    l->transform().SetLocalPosition({});
    l->transform().SetLocalRotation(common::Quaternion::Identity());
  }
  if (engine::ui::Text* text = label.get())
    text->text = current < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(current)] : shown->name();
}

}  // namespace camera
