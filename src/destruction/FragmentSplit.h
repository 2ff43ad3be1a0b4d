#pragma once
// One pre-cut piece of a breakable object. Held (kinematic) from creation; a hard strike by
// anything off the "Fragment" layer knocks it loose; a free body found along its backward axis
// breaks it. A broken piece starts one fade routine per frame: each waits ten seconds, then
// takes a thousandth off the alpha; once nearly transparent the piece is removed ten seconds
// later.
#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace engine::physics {
class RigidBody;
class PhysicsWorld;
}  // namespace engine::physics

namespace destruction {

class FragmentSplit : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<FragmentSplit>& t) {
    // Entry points a scene event may bind; nothing in the game calls them.
    t.Operation("DestroyRigidbody", &FragmentSplit::DestroyRigidbody)
        .Operation("DestroyMeshCollider", &FragmentSplit::DestroyMeshCollider);
  }

  void OnCreate() override;
  void OnFrame() override;
  void OnContactBegin(const engine::physics::Collision& collision) override;

  // A new routine: ten seconds of scaled time, then one fade step. The caller starts it.
  engine::Routine Wait();

  bool isBroken() const { return broken; }
  common::Colour colour() const { return _color; }
  float fadeStep() const { return step; }

  // Off by default. On: the support check casts its ray even while no free body exists, as a
  // check of the cheaper form (tests and benchmarks compare the two on the same scene).
  static void SetRayEveryCheck(bool on) { rayEveryCheck_ = on; }

  static constexpr float kReleaseSpeed = 1.5f;
  static constexpr float kFadeDelay = 10.0f;
  static constexpr float kRemoveDelay = 10.0f;
  static constexpr float kNearlyTransparent = 0.05f;

 private:
  void Checking();
  void DestroyObjectTime();
  void DestroyRigidbody();
  void DestroyMeshCollider();
  engine::physics::RigidBody* Body();

  bool broken = false;
  common::Colour _color{0, 0, 0, 0};
  float step = 1.0f;  // thousandths of alpha per fade step

  engine::Handle<engine::physics::RigidBody> body_;
  engine::physics::PhysicsWorld* world_ = nullptr;
  int fragmentLayer_ = -2;  // looked up once; -1 when the project names no such layer
  static inline bool rayEveryCheck_ = false;
};

}  // namespace destruction
