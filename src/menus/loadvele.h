#pragma once
// A one-line entry point for buttons that move to another scene: the scene's button passes the
// name ("Settings", "Sandbox") as the binding's argument.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace menus {

class loadvele : public engine::Component {
 public:
  // Loads the named scene in place of the current one, at the end of this frame.
  void ChangeScene(const std::string& sceneName);

  static void Describe(engine::TypeBuilder<loadvele>& t) { t.Operation("ChangeScene", &loadvele::ChangeScene); }
};

}  // namespace menus
