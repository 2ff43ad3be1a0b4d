#pragma once
// Holds its object's body where it is relative to `connectedBody`, or to the world when there
// is none. The joint breaks (and removes itself) when holding takes more than `breakForce` or
// `breakTorque`; infinity never breaks.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics {

namespace detail {
struct JointData;
class WorldImpl;
}  // namespace detail

class FixedJoint : public Component {
 public:
  Handle<RigidBody> connectedBody;
  float breakForce = std::numeric_limits<float>::infinity();
  float breakTorque = std::numeric_limits<float>::infinity();

  static void Describe(TypeBuilder<FixedJoint>& t) {
    t.Field("connectedBody", &FixedJoint::connectedBody)
        .Field("breakForce", &FixedJoint::breakForce)
        .Field("breakTorque", &FixedJoint::breakTorque);
  }

  // Connects to another body (null: the world), rebuilding the joint at the current poses.
  void SetConnectedBody(RigidBody* body);
  bool broken() const { return broken_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::WorldImpl;
  detail::JointData* data_ = nullptr;
  bool broken_ = false;
};

}  // namespace engine::physics
