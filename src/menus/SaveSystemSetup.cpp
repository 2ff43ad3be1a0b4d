/*
 * Gives the platform's save store its file name at creation and asks that store to write itself at
 * quit; without platform services, creation logs an error and quitting writes nothing.
 */
#include "menus/SaveSystemSetup.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/PlatformServices.h"

namespace menus {

using engine::platform::PlatformServices;

void SaveSystemSetup::OnCreate() {
  if (auto* p = runtime().Service<PlatformServices>()) p->saveStore().Initialise(fileName_);
  else log().Error("SaveSystemSetup on \"" + object().name() + "\": the game has no platform services");
  if (dontDestroyOnLoad_) object().SetKeepOnLoad(true);
}

void SaveSystemSetup::OnQuit() {
  if (auto* p = runtime().Service<PlatformServices>()) p->saveStore().Save();
}

}  // namespace menus
