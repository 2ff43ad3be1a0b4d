#pragma once
// Throwers: a press of the primary pointer button makes a ball one unit ahead of the thrower's
// object and flings it along the object's forward axis. The ball carries a DWGDestroyer until
// its first contact and is removed three seconds (scaled time) after the throw.
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/PointerPress.h"

namespace engine {
class SceneObject;
}

namespace weapons {

// The ball of both throwers; `scale` 1 gives a ball of diameter 1, 5 one of diameter 5. Returns
// the ball object (already pushed, armed and doomed).
engine::SceneObject* ThrowBall(engine::Component& thrower, float scale, float force);

using engine::input::PrimaryPointerPressed;

class ThrowObject : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ThrowObject>& t) { t.Operation("FireBall", &ThrowObject::FireBall); }

  void FireBall();

  static constexpr float kScale = 1.0f;
  static constexpr float kForce = 1300.0f;

 private:
  void Throw();
};

class ThrowObjectBallbig : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<ThrowObjectBallbig>& t) {
    t.Operation("FireBallBIg", &ThrowObjectBallbig::FireBallBIg);
  }

  void FireBallBIg();

  static constexpr float kScale = 5.0f;
  static constexpr float kForce = 1700.0f;

 private:
  void Throw();
};

}  // namespace weapons
