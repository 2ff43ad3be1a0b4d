#pragma once
// The desktop form of an on-screen control: the frame a key goes down, `onPress` runs the
// operations the scene binds to it (the same ones the control's button runs).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEvent.h"

namespace destruction {

class KeyShortcut : public engine::Component {
 public:
  std::string key;
  engine::ui::UiEvent<> onPress;

  static void Describe(engine::TypeBuilder<KeyShortcut>& t) {
    t.Field("key", &KeyShortcut::key).Field("onPress", &KeyShortcut::onPress);
  }

  void OnFrame() override;
};

}  // namespace destruction
