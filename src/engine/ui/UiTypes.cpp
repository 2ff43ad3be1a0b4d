/*
 * Binds each concrete UI component class to a string in the type registry, so that a component can
 * be found by name.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

void RegisterUiTypes(TypeRegistry& registry) {
  // Scene files hold these strings, so a class can be renamed freely, but changing its string
  // leaves existing scenes naming an unregistered type.
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasGroup>("CanvasGroup");
  registry.Register<RectLayout>("RectLayout");
  registry.Register<GridLayout>("GridLayout");
  registry.Register<ScrollView>("ScrollView");
  registry.Register<Image>("Image");
  registry.Register<Text>("Text");
  registry.Register<Button>("Button");
  registry.Register<Toggle>("Toggle");
  registry.Register<Slider>("Slider");
  registry.Register<Dropdown>("Dropdown");
  registry.Register<Joystick>("Joystick");
  registry.Register<EventSystem>("EventSystem");
}

}  // namespace engine::ui
