#pragma once
// Inside of the physics layer: the Bullet world and what ties its objects to our components.
// Only the physics layer's own sources include this header.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics {
class CharacterMover;
class FixedJoint;
}  // namespace engine::physics

namespace engine::physics::detail {

struct BodyData;
struct JointData;
class WorldImpl;

// What a Bullet collision object stands for (its user index).
enum ObjectKind : int { kKindBody = 1, kKindCollider = 2 };

// Collision filter groups: who meets whom in the broadphase. Kinematic and static things never
// meet each other, triggers never meet static colliders.
enum FilterGroup : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupTrigger = 16,
  kGroupMover = 32,
};

struct ColliderData {
  Collider* collider = nullptr;
  uint64_t serial = 0;  // order of joining the world: stable query order, pair keys
  BodyData* body = nullptr;
  int child = -1;  // index among the body's compound children; -1 when the body uses the shape as is
  std::shared_ptr<btCollisionShape> shape;  // shared with colliders of the same shape and size
  // Static colliders, triggers and movers have a collision object of their own.
  std::unique_ptr<btCollisionObject> own;
  ShapeDesc desc;  // as built
  std::vector<common::Vector3> descPoints;
  common::Vector3 scale{1, 1, 1};
  btTransform localInBody = btTransform::getIdentity();  // shape pose relative to the body
  uint64_t seenVersion = 0;
  uint64_t scaleVersion = 0;  // transform version at which `scale` was last found current
  bool trigger = false;
  bool mover = false;
  bool onBodyObject = false;
};

struct BodyParams {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool kinematic = false;
  bool operator==(const BodyParams&) const = default;
};

struct BodyData {
  RigidBody* body = nullptr;
  uint64_t serial = 0;
  std::size_t index = 0;  // position in WorldImpl::bodies_
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderData*> solids;    // in compound child order
  std::vector<ColliderData*> triggers;  // follow the body after each step
  std::vector<JointData*> joints;
  BodyParams params;
  uint64_t seenVersion = 0;
  // Velocities before the step numbered `preStep` ran; taken only from bodies Bullet was about
  // to simulate (a body asleep at the start of a step had no velocity to speak of).
  btVector3 preLinear{0, 0, 0};
  btVector3 preAngular{0, 0, 0};
  uint64_t preStep = 0;
  bool shapeDirty = true;
  bool fresh = true;  // not yet through a step
  bool queued = false;  // in the list of bodies to look at before the next step
  bool warnedNotFinite = false;  // said once that it was put back
};

struct JointData {
  FixedJoint* joint = nullptr;
  BodyData* a = nullptr;
  BodyData* b = nullptr;  // null: the world
  RigidBody* builtFor = nullptr;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
  btJointFeedback feedback;
};

struct PairKey {
  uint64_t a = 0, b = 0;
  bool operator==(const PairKey&) const = default;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// A touching pair found in this step's manifolds.
struct PendingContact {
  PairKey key;
  int order = 0;  // index of the manifold
  const btPersistentManifold* manifold = nullptr;
};

// A contact begun in this step, as its receivers will hear of it.
struct ContactEvent {
  Handle<Collider> self, other;
  Handle<RigidBody> otherBody;
  Collision collision;
};

struct TriggerPair {
  PairKey key;  // (trigger serial, other serial)
  Handle<Collider> trigger;
  Handle<Collider> other;
};

// Bullet's world, with three of its own passes over every object taking notes for us on the
// way: which bodies were awake at the start of a step (and their velocities then), which ones
// Bullet dropped for bounds it cannot hold, and which ones are awake after the step. Bullet
// walks every object in those passes anyway; taking the notes there is what lets our layer
// leave sleeping bodies alone.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  SteppedWorld(WorldImpl& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
               btConstraintSolver* solver, btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

  void saveKinematicState(btScalar timeStep) override;
  void updateAabbs() override;
  void synchronizeMotionStates() override;

 private:
  WorldImpl& owner_;
};

class WorldImpl final : public TransformObserver {
 public:
  WorldImpl(PhysicsWorld& owner, const PhysicsSettings& settings);
  ~WorldImpl();

  PhysicsWorld& owner;
  Runtime& rt;
  const PhysicsSettings settings;

  // --- membership (components call these from their enable/disable hooks) ---
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddJoint(FixedJoint& j);
  void RemoveJoint(FixedJoint& j);
  void ApplyColliderChanges(Collider& c);

  // --- bodies ---
  void SetKinematic(BodyData& b, bool kinematic);
  void ApplyParams(BodyData& b);
  void TeleportBody(BodyData& b, const btTransform& t);
  void WakeWhatRestsOn(const btCollisionObject& o);
  void SetBodyPose(BodyData& b, const btTransform& t);  // body and transform

  // A new Bullet world with nothing remembered from the old one (scene loads); kept members
  // join it again.
  void StartAfresh();

  // --- stepping ---
  void Step(float dt);
  void PushTransforms();

  // --- queries ---
  ColliderData* Resolve(const btCollisionObject* o, int childIndex) const;
  bool Accept(const ColliderData* cd, uint32_t mask, bool triggers) const;
  float ClipToWorld(const btVector3& from, const btVector3& dir, float maxDistance) const;
  void FillHit(RaycastHit& hit, const ColliderData* cd, const btVector3& point, const btVector3& normal,
               float distance) const;

  // Mover sweeps.
  common::Vector3 MoveMover(CharacterMover& m, common::Vector3 displacement, bool& grounded, bool& hitCeiling);

  std::string NameOf(const SceneObject& o) const;
  void Warn(const std::string& text) const;

  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<SteppedWorld> world;
  btEmptyShape emptyShape;

  std::vector<BodyData*> bodies;  // owned
  std::vector<ColliderData*> statics;  // owned (no body): static, trigger, mover
  std::vector<JointData*> joints;  // owned
  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  std::vector<PhysicsWorld::KindChange>* kindLog = nullptr;  // see PhysicsWorld::SetKindLog
  // Members of `bodies` that are not kinematic; kept up to date wherever a body's kind changes.
  int freeBodies = 0;
  void CountFree(bool wasKinematic, bool isKinematic) { freeBodies += (wasKinematic ? 1 : 0) - (isKinematic ? 1 : 0); }
  PhysicsWorld::MeshSource meshSource;

  // Notes taken by SteppedWorld while Bullet steps.
  std::vector<BodyData*> awake;    // awake after the last step, in Bullet's order
  std::vector<BodyData*> dropped;  // taken out of the simulation by Bullet since the last look

  // Something moved a transform that a body or collider of this world stands on.
  void OnTransformMoved(Transform& moved) override;
  // Looked at before the next step: fields, shapes and poses that code may have changed.
  void Queue(BodyData& b);
  // Refreshes the bounds of an object moved by code; Bullet may drop it for bounds too large.
  void RefreshBounds(btCollisionObject& o);
  // The pairs of this body or collider (by serial) may change in the coming step: it is
  // simulated, moved, or joins or leaves the world. Pairs with no live side are left as they
  // were, because Bullet does not look at them either.
  void MarkLive(uint64_t serial);
  // Marks made for the coming step count for the one being delivered too: looking again at a
  // pair that did not change finds it as it was.
  bool Live(uint64_t serial) const { return serial < liveAt_.size() && liveAt_[serial] >= steps; }

 private:
  void Watch(SceneObject& o);
  void Unwatch(SceneObject& o);
  void ForgetBody(BodyData* b);
  void PushBody(BodyData& b);
  void MakeBulletWorld();
  BodyData* NearestBody(Collider& c, const BodyData* excluding) const;
  void Home(ColliderData& cd, const BodyData* excluding);
  void Detach(ColliderData& cd);
  void BuildColliderShape(ColliderData& cd);
  void RebuildBodyShape(BodyData& b);
  void AddBodyToWorld(BodyData& b);
  void AddOwnObject(ColliderData& cd);
  void PlaceOwnObject(ColliderData& cd);
  btTransform ShapeWorldPose(const Collider& c) const;
  btTransform BodyObjectPose(const RigidBody& b) const;
  void ComputeLocal(BodyData& b, ColliderData& cd);
  void BuildJoint(JointData& j);
  void DropJoint(JointData& j);
  bool CheckColliderChanged(ColliderData& cd);
  void PullTransforms();
  void StartRestingBodiesAsleep();
  void UpdateBodyTriggers(BodyData& b);
  void BreakJoints(float dt);
  void CollectAndDeliver();
  void DeliverContact(ColliderData* self, ColliderData* other, const btPersistentManifold& m, bool selfIsBody0);
  void FreeCollider(ColliderData* cd);

  // Box, sphere and capsule shapes by kind and size.
  using ShapeKey = std::array<float, 5>;
  std::shared_ptr<btCollisionShape> SharedShape(const ShapeKey& key,
                                                const std::function<std::unique_ptr<btCollisionShape>()>& make);
  std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
  std::size_t shapesAfterSweep_ = 0;
  std::vector<std::shared_ptr<btCollisionShape>> retiredShapes_;

  std::vector<PairKey> prevContacts_;
  std::vector<PairKey> currentContacts_;
  std::vector<PendingContact> pendingContacts_;
  std::vector<ContactEvent> contactEvents_;
  std::vector<TriggerPair> prevTriggers_;
  float lastStep_ = 0.0f;

  std::vector<BodyData*> queued_;  // moved or changed by code since the last look
  std::vector<BodyData*> fresh_;   // joined since the last step
  Transform* writingBack_ = nullptr;  // the transform a simulated pose is being written to
  std::vector<uint64_t> liveAt_;   // by serial: the step in which its pairs are live
  uint64_t liveStep_ = 0;          // the last step anything was live in
};

// Conversions.
inline btVector3 ToBt(common::Vector3 v) { return {v.x, v.y, v.z}; }
inline common::Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(common::Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline common::Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace engine::physics::detail
