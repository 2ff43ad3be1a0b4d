#pragma once
// A figure that walks over the navigation mesh to a destination and moves its scene object
// there. Its object's position is its feet (plus `baseOffset`); it turns to face where it walks.
// Setting the object's position from outside places the agent there (at the nearest point of
// the mesh). Stepped by the navigation service at the start of each frame.
#include <string>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::nav {

class NavService;

class NavAgent : public Component {
 public:
  float speed = 3.5f;          // units per second
  float angularSpeed = 120.0f; // degrees per second of turning towards the walking direction
  float acceleration = 8.0f;   // units per second squared
  // The agent stops once its remaining distance is this short.
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;     // the object's pivot above the agent's feet
  bool updateRotation = true;
  // Stopped agents keep their destination and stand still.
  bool isStopped = false;

  static void Describe(TypeBuilder<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed)
        .Field("angularSpeed", &NavAgent::angularSpeed)
        .Field("acceleration", &NavAgent::acceleration)
        .Field("stoppingDistance", &NavAgent::stoppingDistance)
        .Field("radius", &NavAgent::radius)
        .Field("height", &NavAgent::height)
        .Field("baseOffset", &NavAgent::baseOffset)
        .Field("updateRotation", &NavAgent::updateRotation)
        .Field("isStopped", &NavAgent::isStopped)
        .Operation("ResetPath", &NavAgent::ResetPath);
  }

  // May be called at any time, every frame if need be. A point off the mesh is replaced by the
  // nearest point of the mesh; an unreachable one by the nearest point the agent can reach.
  // False, with a warning, when nothing of the mesh is near it: the agent then stays.
  bool SetDestination(common::Vector3 target);
  // The point walked to (moved onto the mesh); the agent's position when it has none.
  common::Vector3 destination() const;
  bool hasDestination() const { return hasDestination_; }
  void ResetPath();

  // Distance along the path still to walk; 0 without a destination. A destination moved a
  // little since the last step (a followed figure) counts as the path to the old one plus the
  // distance between the two; a new one far away, until the next step finds its path, as the
  // straight-line distance.
  float remainingDistance() const;
  bool pathPending() const;
  // Within stopping distance of its destination (it then stands still until the
  // destination moves away).
  bool arrived() const { return hasDestination_ && arrived_; }

  // The velocity it moved with in the last step. Writing one makes the agent move with it in
  // the next step instead of steering (zero: it stands still that step).
  common::Vector3 velocity() const;
  void SetVelocity(common::Vector3 v);

  // Placed on the mesh and moving with the crowd.
  bool isOnNavMesh() const;
  // Moves the agent (and its object) to `position` at once.
  void Warp(common::Vector3 position);

 public:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavService;
  struct Detail;

  NavService* service_ = nullptr;
  int crowdIndex_ = -1;
  common::Vector3 requested_;      // destination as asked for
  common::Vector3 destination_;    // destination moved onto the mesh
  bool hasDestination_ = false;
  bool destinationDirty_ = false;
  bool arrived_ = false;
  bool velocityOverride_ = false;
  common::Vector3 overrideVelocity_;
  common::Vector3 lastVelocity_;
  common::Vector3 lastWritten_;    // where the last step put the object
  bool written_ = false;
  bool warnedOffMesh_ = false;
  bool warnedDestination_ = false;
  bool warnedNoMesh_ = false;
  bool warnedFull_ = false;
  float stuckFor_ = 0.0f;    // seconds on its way without getting anywhere
  float unstickFor_ = 0.0f;  // seconds still to walk without avoidance
  mutable float remainingCache_ = 0.0f;
  mutable bool remainingValid_ = false;
};

}  // namespace engine::nav
