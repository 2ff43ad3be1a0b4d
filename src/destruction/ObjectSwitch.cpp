/*
 * Restarts another object by deactivating and then activating it; this order leaves it active even
 * if it was off before.
 */
#include "destruction/ObjectSwitch.h"

#include "common/Log.h"
#include "engine/core/SceneObject.h"

namespace destruction {

void ObjectSwitch::Press() {
  if (!target) {
    log().Error("ObjectSwitch on '" + object().name() + "': target is not set");
    return;
  }
  target->SetActive(false);
  target->SetActive(true);
}

}  // namespace destruction
