#pragma once
// Plain values the physics layer hands to game code: force modes, query hits and contact
// reports. Pointers in them are valid for the call that hands them over (objects are removed
// at the end of a frame, never in the middle of event delivery).
#include <vector>

#include "common/LayerMask.h"
#include "common/Vector.h"

namespace engine {
class SceneObject;
}

namespace engine::physics {

class Collider;
class RigidBody;

enum class ForceMode {
  Force,           // continuous force acting for one step: dv = F * step / mass
  Acceleration,    // continuous, ignores mass: dv = a * step
  Impulse,         // instant: dv = J / mass
  VelocityChange,  // instant, ignores mass: dv as given
};

// Whether queries report trigger volumes.
enum class TriggerQuery { Include, Ignore };

struct RaycastHit {
  common::Vector3 point;
  common::Vector3 normal;
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The body the collider belongs to; null for a collider without one.
  RigidBody* body = nullptr;
  // The body's object when there is a body, otherwise the collider's own object.
  SceneObject* object = nullptr;
};

struct ContactPoint {
  common::Vector3 point;   // on the other collider's surface
  common::Vector3 normal;  // from the other collider towards this one
  float separation = 0.0f;  // negative when the shapes overlap
};

// What a component hears when a body first touches its object.
struct Collision {
  // Velocity of the other side minus this side's, at the contact, as it was before the step
  // resolved the contact.
  common::Vector3 relativeVelocity;
  float relativeSpeed = 0.0f;  // its magnitude
  Collider* thisCollider = nullptr;
  Collider* collider = nullptr;  // the other collider
  RigidBody* body = nullptr;     // the other body; null when the other collider has none
  // The other body's object when there is a body, otherwise the other collider's object.
  SceneObject* object = nullptr;
  std::vector<ContactPoint> contacts;
};

}  // namespace engine::physics
