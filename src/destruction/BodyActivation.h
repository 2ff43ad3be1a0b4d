#pragma once
// Waking and gluing bodies:
//   RadialRigidbodyActivation: each time it is enabled, every body with a collider within
//     `range` on `activationLayer` stops being kinematic (a switch that enables it drops a
//     frozen tower).
//   RigidBodyLayer: at creation, joins the bodies in its zone (radius half its object's x scale)
//     into a chain of fixed joints, each to the next one the query found, then removes its own
//     object. A next one without a body gets a joint to nothing, which holds to the world.
#include <limits>

#include "common/LayerMask.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace destruction {

class RadialRigidbodyActivation : public engine::Component {
 public:
  common::LayerMask activationLayer;
  float range = 5.0f;

  static void Describe(engine::TypeBuilder<RadialRigidbodyActivation>& t) {
    t.Field("activationLayer", &RadialRigidbodyActivation::activationLayer).Field("range", &RadialRigidbodyActivation::range);
  }

  void OnEnable() override;
};

// The moment a broken version appears: a short wait (so its pieces, held where they were cut,
// have taken a physics step and so do not start asleep where they stand), then every body on
// `layers` within `radius` is set free and flies apart from the centre at up to `speed` units
// per second, whatever its mass. The broken-version templates carry one.
class BreakApart : public engine::Component {
 public:
  common::LayerMask layers;
  float radius = 1.5f;
  float speed = 3.0f;
  float delay = 0.05f;

  static void Describe(engine::TypeBuilder<BreakApart>& t) {
    t.Field("layers", &BreakApart::layers)
        .Field("radius", &BreakApart::radius)
        .Field("speed", &BreakApart::speed)
        .Field("delay", &BreakApart::delay);
  }

  void OnEnable() override;
  void Scatter();

 private:
  engine::Routine ScatterLater();
};

class RigidBodyLayer : public engine::Component {
 public:
  common::LayerMask rigidbodyLayer;
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();

  static void Describe(engine::TypeBuilder<RigidBodyLayer>& t) {
    t.Field("rigidbodyLayer", &RigidBodyLayer::rigidbodyLayer)
        .Field("breakForce", &RigidBodyLayer::breakForce)
        .Field("breakTorque", &RigidBodyLayer::breakTorque);
  }

  void OnCreate() override;
};

}  // namespace destruction
