#pragma once
// The "tap anywhere in the view" binding: in the frame in which the primary pointer button goes
// down it raises `onPress`, which a scene binds to a weapon's entry point (ThrowObject.FireBall).
// A press that lands on a UI control is left to that control when `skipOverUi` is set, so the
// fire button does not also throw a small ball.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiEvent.h"

namespace weapons {

class FireOnPress : public engine::Component {
 public:
  engine::ui::UiEvent<> onPress;
  bool skipOverUi = true;

  static void Describe(engine::TypeBuilder<FireOnPress>& t) {
    t.Field("onPress", &FireOnPress::onPress).Field("skipOverUi", &FireOnPress::skipOverUi);
  }

  void OnFrame() override;
};

}  // namespace weapons
