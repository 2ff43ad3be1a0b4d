/*
 * Passes the given scene name straight to the runtime's scene loader.
 */
#include "menus/loadvele.h"

#include "engine/core/Runtime.h"

namespace menus {

void loadvele::ChangeScene(const std::string& sceneName) { runtime().scenes().LoadScene(sceneName); }

}  // namespace menus
