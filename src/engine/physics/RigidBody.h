#pragma once
// A simulated body. Its colliders are those on its own object and on children that have no
// nearer body of their own. Inputs that are not finite are refused with a warning that names
// the object; they never reach the simulation.
#include "common/Quaternion.h"
#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::physics {

class PhysicsWorld;
namespace detail {
struct BodyData;
class WorldImpl;
}  // namespace detail

// Fields written directly are read at the next step while the body is awake or moved by code.
// A sleeping body reads them when it wakes: call WakeUp (or use the setters) to make them
// count at once.
class RigidBody : public Component {
 public:
  float mass = 1.0f;
  // Per-second damping of linear and angular velocity (0: none).
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by code, never by the simulation; pushes dynamic bodies it meets.
  bool isKinematic = false;

  static void Describe(TypeBuilder<RigidBody>& t) {
    t.Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("angularDrag", &RigidBody::angularDrag)
        .Field("useGravity", &RigidBody::useGravity)
        .Field("isKinematic", &RigidBody::isKinematic)
        .Operation("WakeUp", &RigidBody::WakeUp);
  }

  // Switches at once, keeping the pose; velocities are cleared when becoming kinematic.
  void SetKinematic(bool kinematic);
  void SetMass(float m);
  void SetUseGravity(bool on);

  common::Vector3 velocity() const;
  void SetVelocity(common::Vector3 v);
  common::Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(common::Vector3 w);
  float speed() const { return velocity().Magnitude(); }

  // World pose as the simulation has it (the transform follows after each step).
  common::Vector3 position() const;
  common::Quaternion rotation() const;
  // Teleports body and transform.
  void SetPosition(common::Vector3 p);
  void SetRotation(common::Quaternion q);

  // The simulation has put the body (and everything resting with it) to sleep.
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void AddForce(common::Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(common::Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(common::Vector3 force, common::Vector3 worldPoint, ForceMode mode = ForceMode::Force);
  // Push away from `centre`, strength falling linearly from full at the centre to zero at
  // `radius` (radius <= 0: no falloff). The centre is moved down by `upwardsModifier` to lift
  // what it pushes. Bodies beyond the radius are not touched.
  void AddExplosionForce(float strength, common::Vector3 centre, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class detail::WorldImpl;
  bool Refuse(const char* what, common::Vector3 v) const;
  void ApplyFieldChanges();
  detail::BodyData* data_ = nullptr;
};

}  // namespace engine::physics
