#pragma once
// The rigid-body world of one runtime. It advances once per fixed step (the runtime's fixed
// step, read afresh every step), mirrors poses between transforms and bodies, and delivers
// contact and trigger events after each step:
//   - OnContactBegin once when two colliders' objects start touching (at least one side a
//     dynamic body);
//   - OnTriggerEnter / OnTriggerStay (once per step per collider inside) / OnTriggerExit.
// Events go to the components of the collider's object and of its body's object.
// Transforms moved by game code are teleported into the simulation before the next step;
// queries see the world as of the last step or SyncTransforms().
#include <functional>
#include <memory>
#include <vector>

#include "common/LayerMask.h"
#include "common/Vector.h"
#include "engine/core/EngineService.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace engine::physics {

namespace detail {
class WorldImpl;
}

// Tuning of the solver and of sleeping (measured on a 20-row, 990-brick wall at 0.02 s steps).
struct PhysicsSettings {
  // A 20-row wall woken by a blow creeps apart and falls at 10 or 15 iterations; at 20 it
  // stands but for the bricks struck, and goes back to sleep. Awake, 20 iterations cost about
  // 1.4 times as much per step as 10.
  int solverIterations = 20;
  // Share of an overlap corrected per 0.02 s step (scaled with the step). Bullet's 0.8 makes a
  // tall wall bulge outwards as its bricks press into each other.
  float overlapCorrection = 0.2f;
  // A body falls asleep when both speeds stay below these for `sleepDelay` seconds. A ball
  // rolling at 0.5 units per second stays awake.
  float sleepLinearSpeed = 0.25f;
  float sleepAngularSpeed = 0.4f;
  float sleepDelay = 0.5f;
  // Bodies that a scene places at rest on something (the ground, a frozen body, other bodies
  // placed at rest) start asleep instead of settling under the solver: a brick wall then
  // stands exactly where it was built until something strikes it.
  bool restingBodiesStartAsleep = true;
  float friction = 0.6f;
  float restitution = 0.0f;
};

class PhysicsWorld : public EngineService {
 public:
  explicit PhysicsWorld(Runtime& runtime, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Runtime& runtime() const { return *runtime_; }

  common::Vector3 gravity() const;
  void SetGravity(common::Vector3 g);

  // When off, nothing steps by itself; Simulate advances the world by hand. Every scene load
  // puts it back to the project's value ("autoSimulation" of config/physics.json, default on)
  // before the new scene's objects are created, so a scene's PhysicsStepping can turn it off.
  bool autoSimulation() const { return autoSimulation_; }
  void SetAutoSimulation(bool on) { autoSimulation_ = on; }
  bool projectAutoSimulation() const { return projectAutoSimulation_; }
  // One step of `step` seconds: sync, step, sync back, deliver events (contacts, triggers,
  // sleep), exactly as an automatic step does.
  void Simulate(float step);
  // One step of the runtime's fixed step length.
  void SimulateFixedStep();
  // Pushes transforms moved by code into the world now (queries otherwise see them after the
  // next step).
  void SyncTransforms();

  // --- queries -----------------------------------------------------------------
  // Nearest hit along the ray, or nothing. A ray starting inside a collider does not report
  // that collider. maxDistance infinite: up to the edge of everything in the world.
  bool Raycast(common::Vector3 origin, common::Vector3 direction, RaycastHit& hit,
               float maxDistance = kUnlimited, common::LayerMask mask = common::LayerMask::DefaultQuery(),
               TriggerQuery triggers = TriggerQuery::Include) const;
  bool Raycast(common::Vector3 origin, common::Vector3 direction, float maxDistance = kUnlimited,
               common::LayerMask mask = common::LayerMask::DefaultQuery(),
               TriggerQuery triggers = TriggerQuery::Include) const;
  // Every collider along the ray, nearest first; each collider at most once.
  std::vector<RaycastHit> RaycastAll(common::Vector3 origin, common::Vector3 direction, float maxDistance = kUnlimited,
                                     common::LayerMask mask = common::LayerMask::DefaultQuery(),
                                     TriggerQuery triggers = TriggerQuery::Include) const;
  // The same into `out` (cleared first), so a caller that casts every step keeps one list.
  void RaycastAll(std::vector<RaycastHit>& out, common::Vector3 origin, common::Vector3 direction,
                  float maxDistance = kUnlimited, common::LayerMask mask = common::LayerMask::DefaultQuery(),
                  TriggerQuery triggers = TriggerQuery::Include) const;
  // Every collider overlapping the sphere, each on its own (two colliders of one body are two
  // results), in the order the colliders joined the world.
  std::vector<Collider*> SphereOverlap(common::Vector3 centre, float radius,
                                       common::LayerMask mask = common::LayerMask::Everything(),
                                       TriggerQuery triggers = TriggerQuery::Include) const;

  // Casts the ray and calls OnPointerPress on the components of the hit object (the body's
  // object, or the collider's when it has no body) and, when different, of the collider's
  // object. Returns the object hit, or null. Input and cameras call it with a screen ray.
  SceneObject* PointerPress(common::Vector3 origin, common::Vector3 direction, float maxDistance = kUnlimited,
                            common::LayerMask mask = common::LayerMask::DefaultQuery());

  // Where convex mesh colliders without points of their own get them (the renderer's mesh of
  // the object, in local space). Unset: such colliders have no shape.
  using MeshSource = std::function<std::vector<common::Vector3>(const SceneObject&)>;
  void SetMeshSource(MeshSource source);

  const PhysicsSettings& settings() const { return settings_; }
  // Bodies in the world, awake ones and all.
  int bodyCount() const;
  // Bodies in the world that are not kinematic, asleep or not. While there are none, no query
  // can meet a free body.
  int freeBodyCount() const;
  uint64_t stepCount() const;

  static constexpr float kUnlimited = 1e30f;

  // A ray as handed to Bullet (after clipping to the world), with the number of steps taken
  // when it was cast. With a log set, every ray cast (nearest or every hit) is appended to it,
  // so that a benchmark can cast exactly the game's rays on a bare world. Null records nothing.
  struct CastRay {
    common::Vector3 from, to;
    bool everyHit = false;
    uint64_t afterSteps = 0;
  };
  void SetRayLog(std::vector<CastRay>* log) { rayLog_ = log; }
  // A body turned held (kinematic) or free, or taken out of the world, named by its object's
  // creation order, with the number of steps taken then. With a log set, every such change is
  // appended, so that a benchmark's bare world can freeze, release and remove the same bodies
  // when the game does.
  struct KindChange {
    uint64_t object = 0;
    bool kinematic = false;
    uint64_t afterSteps = 0;
    bool removed = false;
  };
  void SetKindLog(std::vector<KindChange>* log);

  // EngineService
  void OnFixedStep() override;
  // Each scene starts in a new Bullet world, with the project's stepping and gravity whatever
  // the last scene set, so a scene restarted in a running game steps exactly as it does in a
  // fresh process (recordings replay step for step).
  void OnSceneUnloaded() override;

  detail::WorldImpl& impl() const { return *impl_; }

 private:
  Runtime* runtime_;
  PhysicsSettings settings_;
  bool autoSimulation_ = true;
  bool projectAutoSimulation_ = true;
  common::Vector3 projectGravity_;
  std::unique_ptr<detail::WorldImpl> impl_;
  std::vector<CastRay>* rayLog_ = nullptr;
};

// Installs a PhysicsWorld into the runtime (found later with rt.Service<PhysicsWorld>()).
PhysicsWorld& InstallPhysics(Runtime& runtime, PhysicsSettings settings = {});

}  // namespace engine::physics
