#pragma once
// An upright capsule moved by code: Move takes a velocity in units per second for this frame,
// adds gravity while it is off the ground and slides along whatever it meets. It is a collider
// of its own (triggers see it, rays hit it) and needs no rigid body.
#include "common/Vector.h"
#include "engine/physics/Collider.h"

namespace engine::physics {

class CharacterMover : public Collider {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  // Gap kept between the capsule and what it touches.
  float skinWidth = 0.02f;
  // Steepest ground, in degrees, that counts as floor rather than wall.
  float slopeLimit = 45.0f;

  static void Describe(TypeBuilder<CharacterMover>& t) {
    t.Inherit<Collider>()
        .Field("height", &CharacterMover::height)
        .Field("radius", &CharacterMover::radius)
        .Field("skinWidth", &CharacterMover::skinWidth)
        .Field("slopeLimit", &CharacterMover::slopeLimit);
  }
  ShapeDesc shape() const override;

  // Moves by `velocity` times this frame's (scaled) time, plus the fall speed gathered from
  // gravity while not on the ground. Returns the displacement actually made.
  common::Vector3 Move(common::Vector3 velocity);
  // Moves by an exact displacement, sliding, without gravity.
  common::Vector3 MoveBy(common::Vector3 displacement);

  bool isGrounded() const { return grounded_; }
  // Velocity of the last move (displacement / time).
  common::Vector3 velocity() const { return velocity_; }
  float fallSpeed() const { return fallSpeed_; }

 private:
  bool grounded_ = false;
  float fallSpeed_ = 0.0f;  // downward speed gathered from gravity (negative: falling)
  common::Vector3 velocity_;
};

}  // namespace engine::physics
