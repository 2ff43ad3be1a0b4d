/*
 * Ties the component classes of the menus to the text names under which the engine's type registry
 * knows them. It keeps no state of its own; everything goes into the registry passed in.
 */
#include "menus/MenuTypes.h"

#include "engine/core/TypeRegistry.h"
#include "menus/ColourShop.h"
#include "menus/GameAudio.h"
#include "menus/Menu.h"
#include "menus/QualitySettingsMenu.h"
#include "menus/SaveSystemSetup.h"
#include "menus/SceneButtons.h"
#include "menus/SettingsManager.h"
#include "menus/SmallScreens.h"
#include "menus/StartupSettings.h"
#include "menus/loadvele.h"

namespace menus {

// The string is the lasting half of each pair: a class can be renamed in C++ as long as its string
// stays, but a changed string no longer matches scene files that use the old one. A new menu
// component needs its own line here.
void RegisterMenuTypes(engine::TypeRegistry& registry) {
  registry.Register<SettingsManager>("SettingsManager");
  registry.Register<loadvele>("loadvele");
  registry.Register<SaveSystemSetup>("SaveSystemSetup");
  registry.Register<Menu>("Menu");
  registry.Register<Settings>("Settings");
  registry.Register<GraphicSettings>("GraphicSettings");
  registry.Register<HideBautton>("HideBautton");
  registry.Register<savebutton>("savebutton");
  registry.Register<UIManager>("UIManager");
  registry.Register<quit>("quit");
  registry.Register<LoadScenes>("LoadScenes");
  registry.Register<ItemM>("ItemM");
  registry.Register<ShopT>("ShopT");
  registry.Register<QualitySettingsMenu>("QualitySettingsMenu");
  registry.Register<SceneButtons>("SceneButtons");
  registry.Register<StartupSettings>("StartupSettings");
  registry.Register<ButtonClickSound>("ButtonClickSound");
  registry.Register<SceneMusic>("SceneMusic");
}

}  // namespace menus
