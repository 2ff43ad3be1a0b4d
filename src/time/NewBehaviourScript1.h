#pragma once
// A game-wide speed factor on top of the engine's time scale, with the values derived from
// it. Nothing in the game reads these yet; they are there for code that wants a second,
// game-controlled factor.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine { class Runtime; }

namespace timecontrol {

class NewBehaviourScript1 : public engine::Component {
 public:
  static float LocalTimeScale;  // starts at 1 each run; tests reset it

  // Scaled frame time times LocalTimeScale.
  static float deltaTime(const engine::Runtime& runtime);
  // Exactly when LocalTimeScale is 0; the engine's own scale plays no part.
  static bool IsPaused() { return LocalTimeScale == 0.0f; }
  // The engine's time scale times LocalTimeScale.
  static float TimeScale(const engine::Runtime& runtime);

  static void Describe(engine::TypeBuilder<NewBehaviourScript1>&) {}
};

}  // namespace timecontrol
