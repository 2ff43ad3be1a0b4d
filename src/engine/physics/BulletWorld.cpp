#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/MaterialContacts.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics::detail {

namespace {

// The step the solver's error correction is tuned for: shorter steps correct proportionally
// less per step, so a resting stack is not kicked when slow motion shortens the step.
constexpr float kReferenceStep = 0.02f;
constexpr float kBaseErp = 0.2f;
// Overlaps deeper than this are pushed apart without adding speed (negative: overlap).
constexpr float kSplitImpulseDepth = -0.04f;
// Reserved contact manifolds and collision algorithms: a struck Sandbox wall touches a few
// hundred pairs at once.
constexpr int kManifoldPool = 1024;
constexpr int kAlgorithmPool = 1024;

bool IsIdentity(const btTransform& t) {
  const float eps = 1e-5f;
  const btVector3& o = t.getOrigin();
  btQuaternion q = t.getRotation();
  return std::fabs(o.x()) < eps && std::fabs(o.y()) < eps && std::fabs(o.z()) < eps &&
         std::fabs(q.x()) < eps && std::fabs(q.y()) < eps && std::fabs(q.z()) < eps;
}

common::Vector3 AbsScale(common::Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

float Positive(float v, float fallback) { return std::isfinite(v) && v > 1e-4f ? v : fallback; }

}  // namespace

WorldImpl::WorldImpl(PhysicsWorld& o, const PhysicsSettings& s) : owner(o), rt(o.runtime()), settings(s) {
  MakeBulletWorld();
}

void WorldImpl::MakeBulletWorld() {
  // Bullet's default pools reserve room for 4,096 contact manifolds and as many collision
  // algorithms up front (about 4 MB), more than a scene of our size holds at once; past its pool
  // Bullet takes further ones from the heap, so a smaller pool changes nothing but the reserve.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPool;
  config = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  broadphase = std::make_unique<btDbvtBroadphase>();
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<SteppedWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(btVector3(0, -9.81f, 0));
  // Only moving things need their bounds refreshed; everything moved by code is refreshed
  // where it is moved.
  world->setForceUpdateAllAabbs(false);
  btContactSolverInfo& info = world->getSolverInfo();
  info.m_numIterations = std::max(1, settings.solverIterations);
  // Deep overlaps (a box landing hard) are pushed apart by position only, so the box does not
  // hop off the ground and begin a second contact. Shallow ones, as between the bricks of a
  // wall, stay with the ordinary solver and its friction: corrected by position alone, a tall
  // wall creeps apart and topples once a blow wakes it.
  info.m_splitImpulse = 1;
  info.m_splitImpulsePenetrationThreshold = kSplitImpulseDepth;
  // Bullet keeps the sleep delay in one process-wide value; every world here uses the same.
  gDeactivationTime = settings.sleepDelay;
  InstallMaterialCombiner(settings);
}

void WorldImpl::StartAfresh() {
  // Whatever outlived the scene (objects kept on load) leaves the old world first and joins the
  // new one afterwards, in the order it first joined.
  std::vector<BodyData*> inWorld;
  for (JointData* j : joints) DropJoint(*j);
  for (BodyData* b : bodies)
    if (b->rb->isInWorld()) {
      world->removeRigidBody(b->rb.get());
      inWorld.push_back(b);
    }
  std::vector<ColliderData*> ownInWorld;
  for (ColliderData* cd : statics)
    if (cd->own && cd->own->getBroadphaseHandle()) {
      world->removeCollisionObject(cd->own.get());
      ownInWorld.push_back(cd);
    }
  // The broadphase tree, the pair cache and the solver all remember what came before; the order
  // of pairs and so every result of the solver follows from them. New ones, as at start.
  world.reset();
  solver.reset();
  broadphase.reset();
  dispatcher.reset();
  config.reset();
  MakeBulletWorld();
  awake.clear();
  dropped.clear();
  for (BodyData* b : inWorld) {
    AddBodyToWorld(*b);
    Queue(*b);
  }
  for (ColliderData* cd : ownInWorld) AddOwnObject(*cd);
  for (JointData* j : joints) BuildJoint(*j);
  prevContacts_.clear();
  currentContacts_.clear();
  pendingContacts_.clear();
  prevTriggers_.clear();
  lastStep_ = 0.0f;
  // Join order decides query order and pair keys: an empty world counts from the start again.
  if (bodies.empty() && statics.empty() && joints.empty()) nextSerial = 1;
}

WorldImpl::~WorldImpl() {
  for (JointData* j : joints) {
    DropJoint(*j);
    if (j->joint) j->joint->data_ = nullptr;
    delete j;
  }
  joints.clear();
  for (BodyData* b : bodies) {
    for (ColliderData* cd : b->solids) FreeCollider(cd);
    for (ColliderData* cd : b->triggers) FreeCollider(cd);
    if (b->rb->isInWorld()) world->removeRigidBody(b->rb.get());
    b->body->object().transform().SetObserver(nullptr);
    b->body->data_ = nullptr;
    delete b;
  }
  bodies.clear();
  for (ColliderData* cd : statics) FreeCollider(cd);
  statics.clear();
}

void WorldImpl::FreeCollider(ColliderData* cd) {
  if (cd->own && cd->own->getBroadphaseHandle()) world->removeCollisionObject(cd->own.get());
  MarkLive(cd->serial);
  if (cd->collider) {
    cd->collider->data_ = nullptr;
    Unwatch(cd->collider->object());
  }
  delete cd;
}

// --- watching what code moves ------------------------------------------------------

void WorldImpl::Watch(SceneObject& o) { o.transform().SetObserver(this); }

void WorldImpl::Unwatch(SceneObject& o) {
  if (o.transform().observer() != this) return;
  for (const auto& comp : o.components()) {
    if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->data_) return;
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->data_) return;
  }
  o.transform().SetObserver(nullptr);
}

void WorldImpl::OnTransformMoved(Transform& moved) {
  // A simulated pose written back is no move by code; what hangs below it still is.
  if (&moved == writingBack_) return;
  // Static colliders are looked at every step anyway; a body is queued for itself, for a
  // collider of its own on another object, and for a trigger it carries.
  for (const auto& comp : moved.object().components()) {
    if (auto* rb = dynamic_cast<RigidBody*>(comp.get())) {
      if (rb->data_) Queue(*rb->data_);
    } else if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (c->data_ && c->data_->body) Queue(*c->data_->body);
    }
  }
}

void WorldImpl::Queue(BodyData& b) {
  if (b.queued) return;
  b.queued = true;
  queued_.push_back(&b);
}

void WorldImpl::ForgetBody(BodyData* b) {
  auto drop = [b](std::vector<BodyData*>& v) { std::erase(v, b); };
  if (b->queued) drop(queued_);
  if (b->fresh) drop(fresh_);
  drop(awake);
  drop(dropped);
}

void WorldImpl::MarkLive(uint64_t serial) {
  if (serial >= liveAt_.size()) liveAt_.resize(std::max<std::size_t>(serial + 1, liveAt_.size() * 2), 0);
  liveAt_[serial] = steps + 1;
  liveStep_ = steps + 1;
}

void WorldImpl::RefreshBounds(btCollisionObject& o) {
  world->updateSingleAabb(&o);
  if (o.getActivationState() == DISABLE_SIMULATION && o.getUserIndex() == kKindBody)
    dropped.push_back(static_cast<BodyData*>(o.getUserPointer()));
}

void SteppedWorld::saveKinematicState(btScalar timeStep) {
  // The bodies Bullet is about to simulate, and their velocities before it does.
  const uint64_t step = owner_.steps + 1;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING) continue;
    if (body->getUserIndex() == kKindBody) {
      auto* b = static_cast<BodyData*>(body->getUserPointer());
      b->preLinear = body->getLinearVelocity();
      b->preAngular = body->getAngularVelocity();
      b->preStep = step;
      owner_.MarkLive(b->serial);
    }
    if (body->isKinematicObject()) body->saveKinematicState(timeStep);
  }
}

void SteppedWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    // Bullet takes a body whose bounds overflow out of the simulation without a word.
    updateSingleAabb(o);
    if (o->getActivationState() == DISABLE_SIMULATION && o->getUserIndex() == kKindBody)
      owner_.dropped.push_back(static_cast<BodyData*>(o->getUserPointer()));
  }
}

void SteppedWorld::synchronizeMotionStates() {
  // Our bodies have no motion states; the poses are read back from the awake ones.
  owner_.awake.clear();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isActive() && body->getUserIndex() == kKindBody) {
      auto* b = static_cast<BodyData*>(body->getUserPointer());
      owner_.awake.push_back(b);
      owner_.MarkLive(b->serial);
    }
  }
}

std::string WorldImpl::NameOf(const SceneObject& o) const { return "'" + o.name() + "'"; }

void WorldImpl::Warn(const std::string& text) const { rt.log().Warning(text); }

// --- poses ---------------------------------------------------------------------

btTransform WorldImpl::BodyObjectPose(const RigidBody& b) const {
  const Transform& t = b.object().transform();
  return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform WorldImpl::ShapeWorldPose(const Collider& c) const {
  const Transform& t = c.object().transform();
  common::Quaternion q = t.rotation();
  common::Vector3 p = t.position();
  if (dynamic_cast<const CharacterMover*>(&c)) q = common::Quaternion::Identity();  // always upright
  common::Vector3 offset = common::Vector3::Scale(c.center, t.lossyScale());
  return btTransform(ToBt(q), ToBt(p + q * offset));
}

void WorldImpl::ComputeLocal(BodyData& b, ColliderData& cd) {
  cd.localInBody = BodyObjectPose(*b.body).inverse() * ShapeWorldPose(*cd.collider);
}

// --- shapes --------------------------------------------------------------------

void WorldImpl::BuildColliderShape(ColliderData& cd) {
  Collider& c = *cd.collider;
  cd.desc = c.shape();
  if (cd.desc.points) {
    cd.descPoints = *cd.desc.points;
    cd.desc.points = &cd.descPoints;
  }
  cd.scale = c.object().transform().lossyScale();
  cd.scaleVersion = c.object().transform().version();
  common::Vector3 s = AbsScale(cd.scale);
  if (!s.IsFinite()) s = {1, 1, 1};
  const ShapeDesc& d = cd.desc;
  std::shared_ptr<btCollisionShape> shape;
  switch (d.kind) {
    case ShapeKind::Box: {
      btVector3 half(Positive(d.size.x * s.x, 1e-3f) * 0.5f, Positive(d.size.y * s.y, 1e-3f) * 0.5f,
                     Positive(d.size.z * s.z, 1e-3f) * 0.5f);
      // Bullet rounds boxes by their margin; keep it small against thin boxes.
      float margin = std::min(0.04f, std::min({half.x(), half.y(), half.z()}) * 0.2f);
      shape = SharedShape({0, half.x(), half.y(), half.z(), margin}, [&] {
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(margin);
        return box;
      });
      break;
    }
    case ShapeKind::Sphere: {
      float r = Positive(d.radius * std::max({s.x, s.y, s.z}), 1e-3f);
      shape = SharedShape({1, r, 0, 0, 0}, [&] { return std::make_unique<btSphereShape>(r); });
      break;
    }
    case ShapeKind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
      float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = Positive(d.radius * across, 1e-3f);
      float h = std::max(0.0f, Positive(d.height * along, 2 * r) - 2 * r);
      shape = SharedShape({static_cast<float>(2 + axis), r, h, 0, 0}, [&]() -> std::unique_ptr<btCollisionShape> {
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 1) return std::make_unique<btCapsuleShape>(r, h);
        return std::make_unique<btCapsuleShapeZ>(r, h);
      });
      break;
    }
    case ShapeKind::ConvexMesh: {
      auto hull = std::make_shared<btConvexHullShape>();
      if (d.points)
        for (const common::Vector3& p : *d.points)
          if (p.IsFinite()) hull->addPoint(ToBt(common::Vector3::Scale(p, cd.scale)), false);
      if (hull->getNumPoints() == 0) {
        Warn("MeshCollider on " + NameOf(c.object()) + " has no points; it collides as a small box");
        shape = std::make_shared<btBoxShape>(btVector3(0.05f, 0.05f, 0.05f));
        break;
      }
      hull->recalcLocalAabb();
      shape = std::move(hull);
      break;
    }
  }
  cd.shape = std::move(shape);
  cd.trigger = c.isTrigger;
}

std::shared_ptr<btCollisionShape> WorldImpl::SharedShape(const ShapeKey& key,
                                                        const std::function<std::unique_ptr<btCollisionShape>()>& make) {
  // Bricks of one size share one shape: less memory, and the collision tests of a wall keep
  // reading the same few shapes.
  std::weak_ptr<btCollisionShape>& slot = shapes_[key];
  if (std::shared_ptr<btCollisionShape> shape = slot.lock()) return shape;
  std::shared_ptr<btCollisionShape> shape = make();
  slot = shape;
  if (shapes_.size() > 2 * shapesAfterSweep_ + 64) {
    for (auto it = shapes_.begin(); it != shapes_.end();) it = it->second.expired() ? shapes_.erase(it) : std::next(it);
    shapesAfterSweep_ = shapes_.size();
  }
  return shape;
}

bool WorldImpl::CheckColliderChanged(ColliderData& cd) {
  const Collider& c = *cd.collider;
  if (c.isTrigger != cd.trigger) return true;
  if (!(c.shape() == cd.desc)) return true;
  // The scale changes only with the transform's version.
  const Transform& t = c.object().transform();
  if (t.version() == cd.scaleVersion) return false;
  if (!(t.lossyScale() == cd.scale)) return true;
  cd.scaleVersion = t.version();
  return false;
}

void WorldImpl::RebuildBodyShape(BodyData& b) {
  b.shapeDirty = false;
  for (ColliderData* cd : b.solids) ComputeLocal(b, *cd);
  btCollisionShape* shape = &emptyShape;
  b.compound.reset();
  if (b.solids.size() == 1 && IsIdentity(b.solids[0]->localInBody)) {
    b.solids[0]->child = -1;
    shape = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
      b.solids[i]->child = static_cast<int>(i);
      b.compound->addChildShape(b.solids[i]->localInBody, b.solids[i]->shape.get());
    }
    shape = b.compound.get();
  }
  bool inWorld = b.rb->isInWorld();
  if (inWorld) world->removeRigidBody(b.rb.get());
  b.rb->setCollisionShape(shape);
  ApplyParams(b);
  UpdateMaterialCallback(*b.rb, &b, nullptr);
  if (inWorld) {
    AddBodyToWorld(b);
    if (!b.params.kinematic) b.rb->activate(true);
  }
}

void WorldImpl::ApplyParams(BodyData& b) {
  RigidBody& body = *b.body;
  BodyParams p;
  p.mass = body.mass;
  if (!std::isfinite(p.mass) || p.mass <= 0.0f) {
    Warn("RigidBody on " + NameOf(body.object()) + " has mass " + common::FormatFloat(p.mass, 3) +
         "; it keeps mass " + common::FormatFloat(b.params.mass, 3));
    p.mass = b.params.mass > 0.0f ? b.params.mass : 1.0f;
    body.mass = p.mass;
  }
  p.drag = std::isfinite(body.drag) ? std::max(0.0f, body.drag) : 0.0f;
  p.angularDrag = std::isfinite(body.angularDrag) ? std::max(0.0f, body.angularDrag) : 0.0f;
  p.useGravity = body.useGravity;
  p.kinematic = body.isKinematic;
  btRigidBody& rb = *b.rb;

  if (p.kinematic != b.params.kinematic) {
    CountFree(b.params.kinematic, p.kinematic);
    b.params = p;
    SetKinematic(b, p.kinematic);
    return;
  }
  b.params = p;
  if (p.kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    // Bullet marks a body of mass 0 static as well; a static body is left out of sleep
    // handling, so it would stay awake for good and keep whatever rests on it awake too.
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  } else {
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = rb.getCollisionShape();
    if (shape == &emptyShape || !shape) {
      inertia = btVector3(1, 1, 1) * (p.mass * 0.1f);
    } else {
      shape->calculateLocalInertia(p.mass, inertia);
    }
    rb.setMassProps(p.mass, inertia);
  }
  rb.updateInertiaTensor();
  rb.setDamping(1.0f - std::exp(-p.drag), 1.0f - std::exp(-p.angularDrag));
  int flags = rb.getFlags();
  if (p.useGravity) {
    flags &= ~BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(flags);
    rb.setGravity(world->getGravity());
  } else {
    flags |= BT_DISABLE_WORLD_GRAVITY;
    rb.setFlags(flags);
    rb.setGravity(btVector3(0, 0, 0));
  }
}

void WorldImpl::AddBodyToWorld(BodyData& b) {
  MarkLive(b.serial);  // its pairs start again from nothing
  if (b.params.kinematic)
    world->addRigidBody(b.rb.get(), kGroupKinematic, kGroupDynamic | kGroupTrigger);
  else
    world->addRigidBody(b.rb.get(), kGroupDynamic, kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupTrigger | kGroupMover);
  // addRigidBody resets gravity to the world's for bodies that use it.
  if (!b.params.useGravity) b.rb->setGravity(btVector3(0, 0, 0));
}

void WorldImpl::SetKinematic(BodyData& b, bool kinematic) {
  // Bullet only takes a change of kind cleanly with the body out of the world.
  btRigidBody& rb = *b.rb;
  bool inWorld = rb.isInWorld();
  // Freezing a body at rest leaves it asleep, so that it does not wake its neighbours.
  const bool restsFrozen = kinematic && rb.getActivationState() == ISLAND_SLEEPING;
  if (inWorld) world->removeRigidBody(&rb);
  if (kindLog) kindLog->push_back({b.body->object().creationOrder(), kinematic, steps});
  CountFree(b.params.kinematic, kinematic);
  b.params.kinematic = kinematic;
  b.body->isKinematic = kinematic;
  int flags = rb.getCollisionFlags();
  if (kinematic) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  rb.clearForces();
  ApplyParams(b);
  if (inWorld) AddBodyToWorld(b);
  // A kinematic body may sleep like any other: code moves it only through its transform, and
  // that wakes it (and what rests on it) again.
  rb.forceActivationState(restsFrozen ? ISLAND_SLEEPING : ACTIVE_TAG);
  rb.setDeactivationTime(0);
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  RefreshBounds(rb);
}

namespace {

// Sleeping bodies whose bounds meet a box.
struct SleepersNear : btBroadphaseAabbCallback {
  explicit SleepersNear(const btCollisionObject* s) : self(s) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o != self && o->getUserIndex() == kKindBody && o->getActivationState() == ISLAND_SLEEPING &&
        !o->isStaticOrKinematicObject())
      found.push_back(o);
    return true;
  }
  const btCollisionObject* self;
  std::vector<btCollisionObject*> found;
};

}  // namespace

void WorldImpl::WakeWhatRestsOn(const btCollisionObject& o) {
  // A sleeping body is not tested against its neighbours, so it would hang where it was when
  // what it rests on is moved away by code: wake whatever touched it at its old place.
  if (!o.getBroadphaseHandle()) return;
  const btVector3 gap(0.05f, 0.05f, 0.05f);
  SleepersNear near(&o);
  broadphase->aabbTest(o.getBroadphaseHandle()->m_aabbMin - gap, o.getBroadphaseHandle()->m_aabbMax + gap, near);
  for (btCollisionObject* sleeper : near.found) sleeper->activate(true);
}

void WorldImpl::TeleportBody(BodyData& b, const btTransform& t) {
  btRigidBody& rb = *b.rb;
  MarkLive(b.serial);
  WakeWhatRestsOn(rb);
  rb.setWorldTransform(t);
  rb.setInterpolationWorldTransform(t);
  rb.activate(true);
  if (rb.isInWorld()) RefreshBounds(rb);
  UpdateBodyTriggers(b);
}

void WorldImpl::SetBodyPose(BodyData& b, const btTransform& t) {
  TeleportBody(b, t);
  Transform& tr = b.body->object().transform();
  tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
  b.seenVersion = tr.version();
  for (ColliderData* cd : b.solids)
    if (!cd->onBodyObject) cd->seenVersion = cd->collider->object().transform().version();
}

// --- membership ----------------------------------------------------------------

BodyData* WorldImpl::NearestBody(Collider& c, const BodyData* excluding) const {
  if (dynamic_cast<CharacterMover*>(&c)) return nullptr;
  for (Transform* t = &c.object().transform(); t; t = t->parent()) {
    for (const auto& comp : t->object().components()) {
      auto* rb = dynamic_cast<RigidBody*>(comp.get());
      if (rb && rb->data_ && rb->data_ != excluding) return rb->data_;
    }
  }
  return nullptr;
}

void WorldImpl::AddBody(RigidBody& body) {
  if (body.data_) return;
  auto* b = new BodyData;
  b->body = &body;
  b->serial = nextSerial++;
  b->index = bodies.size();
  b->params.kinematic = body.isKinematic;
  if (!body.isKinematic) ++freeBodies;
  btTransform pose = BodyObjectPose(body);
  if (!FromBt(pose.getOrigin()).IsFinite() || !FromBt(pose.getRotation()).IsFinite()) {
    Warn("RigidBody on " + NameOf(body.object()) + " starts at a non-finite pose; it is placed at the origin");
    pose = btTransform::getIdentity();
  }
  btRigidBody::btRigidBodyConstructionInfo info(body.isKinematic ? 0.0f : 1.0f, nullptr, &emptyShape);
  info.m_friction = settings.friction;
  info.m_restitution = settings.restitution;
  info.m_linearSleepingThreshold = settings.sleepLinearSpeed;
  info.m_angularSleepingThreshold = settings.sleepAngularSpeed;
  info.m_startWorldTransform = pose;
  b->rb = std::make_unique<btRigidBody>(info);
  b->rb->setUserIndex(kKindBody);
  b->rb->setUserPointer(b);
  if (body.isKinematic)
    b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  body.data_ = b;
  bodies.push_back(b);
  b->seenVersion = body.object().transform().version();
  Watch(body.object());
  fresh_.push_back(b);
  Queue(*b);

  // Colliders on this object and below whose nearest body is now this one move over.
  std::vector<Collider*> below = body.object().GetComponentsInChildren<Collider>();
  for (Collider* c : below) {
    ColliderData* cd = c->data_;
    if (!cd || cd->mover) continue;
    if (NearestBody(*c, nullptr) != b) continue;
    Detach(*cd);
    Home(*cd, nullptr);
  }
  ApplyParams(*b);
  RebuildBodyShape(*b);
  AddBodyToWorld(*b);
  b->rb->forceActivationState(ACTIVE_TAG);
}

void WorldImpl::RemoveBody(RigidBody& body) {
  BodyData* b = body.data_;
  if (!b) return;
  for (JointData* j : std::vector<JointData*>(b->joints)) DropJoint(*j);
  if (b->rb->isInWorld()) world->removeRigidBody(b->rb.get());
  if (kindLog) kindLog->push_back({body.object().creationOrder(), b->params.kinematic, steps, true});
  MarkLive(b->serial);  // its pairs are gone
  body.data_ = nullptr;
  if (!b->params.kinematic) --freeBodies;
  // Its colliders go to the next body up, or become static.
  std::vector<ColliderData*> moving = b->solids;
  moving.insert(moving.end(), b->triggers.begin(), b->triggers.end());
  b->solids.clear();
  b->triggers.clear();
  for (ColliderData* cd : moving) {
    // A trigger it carried leaves the world with its own object before it is given a new one.
    if (cd->own && cd->own->getBroadphaseHandle()) world->removeCollisionObject(cd->own.get());
    cd->own.reset();
    cd->body = nullptr;
    cd->child = -1;
    Home(*cd, b);
  }
  ForgetBody(b);
  Unwatch(body.object());
  bodies[b->index] = bodies.back();
  bodies[b->index]->index = b->index;
  bodies.pop_back();
  delete b;
}

void WorldImpl::AddCollider(Collider& c) {
  if (c.data_) return;
  auto* cd = new ColliderData;
  cd->collider = &c;
  cd->serial = nextSerial++;
  cd->mover = dynamic_cast<CharacterMover*>(&c) != nullptr;
  c.data_ = cd;
  BuildColliderShape(*cd);
  Home(*cd, nullptr);
}

void WorldImpl::RemoveCollider(Collider& c) {
  ColliderData* cd = c.data_;
  if (!cd) return;
  Detach(*cd);
  FreeCollider(cd);
}

void WorldImpl::Home(ColliderData& cd, const BodyData* excluding) {
  BodyData* b = NearestBody(*cd.collider, excluding);
  cd.seenVersion = cd.collider->object().transform().version();
  Watch(cd.collider->object());
  if (b) Queue(*b);
  if (b && !cd.trigger) {
    cd.body = b;
    cd.onBodyObject = &cd.collider->object() == &b->body->object();
    // Keep the children in the order the colliders joined the world.
    auto at = std::upper_bound(b->solids.begin(), b->solids.end(), &cd,
                               [](const ColliderData* x, const ColliderData* y) { return x->serial < y->serial; });
    b->solids.insert(at, &cd);
    RebuildBodyShape(*b);
    return;
  }
  cd.body = b;
  if (b) {
    cd.onBodyObject = &cd.collider->object() == &b->body->object();
    b->triggers.push_back(&cd);
  } else {
    statics.push_back(&cd);
  }
  AddOwnObject(cd);
}

void WorldImpl::Detach(ColliderData& cd) {
  if (cd.own && cd.own->getBroadphaseHandle()) world->removeCollisionObject(cd.own.get());
  MarkLive(cd.serial);
  cd.own.reset();
  if (BodyData* b = cd.body) {
    auto drop = [&](std::vector<ColliderData*>& v) {
      auto it = std::find(v.begin(), v.end(), &cd);
      if (it == v.end()) return false;
      v.erase(it);
      return true;
    };
    if (drop(b->solids)) RebuildBodyShape(*b);
    drop(b->triggers);
  } else {
    auto it = std::find(statics.begin(), statics.end(), &cd);
    if (it != statics.end()) statics.erase(it);
  }
  cd.body = nullptr;
  cd.child = -1;
}

void WorldImpl::AddOwnObject(ColliderData& cd) {
  cd.own = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cd.own;
  o.setCollisionShape(cd.shape.get());
  o.setUserIndex(kKindCollider);
  o.setUserPointer(&cd);
  o.setFriction(settings.friction);
  o.setRestitution(settings.restitution);
  int group = kGroupStatic;
  int mask = kGroupDynamic;
  if (cd.trigger) {
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    group = kGroupTrigger;
    mask = kGroupDynamic | kGroupKinematic | kGroupMover;
  } else if (cd.mover) {
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    group = kGroupMover;
    mask = kGroupDynamic | kGroupTrigger;
  } else {
    o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  }
  UpdateMaterialCallback(o, nullptr, &cd);
  PlaceOwnObject(cd);
  world->addCollisionObject(&o, group, mask);
  MarkLive(cd.serial);
  // A static collider must not keep what rests on it awake (nor be tested against sleepers).
  if (!cd.trigger && !cd.mover) o.setActivationState(ISLAND_SLEEPING);
  else o.setActivationState(ACTIVE_TAG);
}

void WorldImpl::PlaceOwnObject(ColliderData& cd) {
  if (!cd.own) return;
  btTransform t;
  if (cd.body) {
    // Triggers on a body follow the body's simulated pose.
    btTransform local = BodyObjectPose(*cd.body->body).inverse() * ShapeWorldPose(*cd.collider);
    t = cd.body->rb->getWorldTransform() * local;
  } else {
    t = ShapeWorldPose(*cd.collider);
  }
  if (!FromBt(t.getOrigin()).IsFinite()) {
    Warn("Collider on " + NameOf(cd.collider->object()) + " was moved to a non-finite position; it stays where it was");
    return;
  }
  if (!cd.trigger) WakeWhatRestsOn(*cd.own);
  MarkLive(cd.serial);
  cd.own->setWorldTransform(t);
  cd.own->setInterpolationWorldTransform(t);
  if (cd.own->getBroadphaseHandle()) world->updateSingleAabb(cd.own.get());
}

void WorldImpl::UpdateBodyTriggers(BodyData& b) {
  for (ColliderData* cd : b.triggers) PlaceOwnObject(*cd);
}

void WorldImpl::ApplyColliderChanges(Collider& c) {
  ColliderData* cd = c.data_;
  if (!cd || !CheckColliderChanged(*cd)) return;
  Detach(*cd);
  BuildColliderShape(*cd);
  Home(*cd, nullptr);
}

// --- joints --------------------------------------------------------------------

void WorldImpl::AddJoint(FixedJoint& j) {
  if (j.data_) return;
  auto* jd = new JointData;
  jd->joint = &j;
  j.data_ = jd;
  joints.push_back(jd);
  BuildJoint(*jd);
}

void WorldImpl::RemoveJoint(FixedJoint& j) {
  JointData* jd = j.data_;
  if (!jd) return;
  DropJoint(*jd);
  joints.erase(std::find(joints.begin(), joints.end(), jd));
  j.data_ = nullptr;
  delete jd;
}

void WorldImpl::DropJoint(JointData& j) {
  if (j.constraint) {
    world->removeConstraint(j.constraint.get());
    // What the joint held may have gone to sleep held; let it fall.
    if (j.a) j.a->rb->activate(true);
    if (j.b) j.b->rb->activate(true);
  }
  j.constraint.reset();
  auto unlink = [&](BodyData* b) {
    if (!b) return;
    auto it = std::find(b->joints.begin(), b->joints.end(), &j);
    if (it != b->joints.end()) b->joints.erase(it);
  };
  unlink(j.a);
  unlink(j.b);
  j.a = nullptr;
  j.b = nullptr;
  j.builtFor = nullptr;
}

void WorldImpl::BuildJoint(JointData& j) {
  FixedJoint& joint = *j.joint;
  if (joint.broken()) return;
  RigidBody* own = joint.GetComponent<RigidBody>();
  RigidBody* other = joint.connectedBody.get();
  if (!own || !own->data_) return;            // waits for its body
  if (other && !other->data_) return;          // waits for the other body
  if (other == own) other = nullptr;
  if (j.constraint && j.a == own->data_ && j.builtFor == other) return;
  DropJoint(j);
  BodyData* a = own->data_;
  btRigidBody& ra = *a->rb;
  btTransform frameA = btTransform::getIdentity();
  if (other) {
    BodyData* b = other->data_;
    btTransform frameB = b->rb->getWorldTransform().inverse() * ra.getWorldTransform();
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(ra, *b->rb, frameA, frameB);
    j.b = b;
    b->joints.push_back(&j);
  } else {
    j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(ra, frameA);
  }
  btGeneric6DofSpring2Constraint& c = *j.constraint;
  c.setLinearLowerLimit(btVector3(0, 0, 0));
  c.setLinearUpperLimit(btVector3(0, 0, 0));
  c.setAngularLowerLimit(btVector3(0, 0, 0));
  c.setAngularUpperLimit(btVector3(0, 0, 0));
  // Held firmly: a chain of fixed joints should not sag like a rope.
  for (int axis = 0; axis < 6; ++axis) {
    c.setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, axis);
    c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
  }
  c.setJointFeedback(&j.feedback);
  c.enableFeedback(true);
  j.a = a;
  j.builtFor = other;
  a->joints.push_back(&j);
  world->addConstraint(&c, true);
  ra.activate(true);
  if (j.b) j.b->rb->activate(true);
}

void WorldImpl::BreakJoints(float dt) {
  (void)dt;
  std::vector<FixedJoint*> broken;
  for (JointData* j : joints) {
    if (!j->constraint) continue;
    const btJointFeedback& f = j->feedback;
    float force = std::max(f.m_appliedForceBodyA.length(), f.m_appliedForceBodyB.length());
    float torque = std::max(f.m_appliedTorqueBodyA.length(), f.m_appliedTorqueBodyB.length());
    if (force > j->joint->breakForce || torque > j->joint->breakTorque) broken.push_back(j->joint);
  }
  for (FixedJoint* fj : broken) {
    fj->broken_ = true;
    if (fj->data_) DropJoint(*fj->data_);
    rt.Destroy(fj);
  }
}

// --- stepping ------------------------------------------------------------------

void WorldImpl::PushTransforms() {
  // Only bodies that may have changed are looked at: those moved or changed by code since the
  // last look, and those awake after the last step (whose fields code may have written
  // directly). A sleeping body nobody touched costs nothing here.
  std::vector<BodyData*> moved;
  moved.swap(queued_);
  for (BodyData* b : moved) PushBody(*b);
  for (std::size_t i = 0; i < awake.size(); ++i)
    if (!awake[i]->queued) PushBody(*awake[i]);
  for (BodyData* b : moved) b->queued = false;
  for (std::size_t i = 0; i < statics.size(); ++i) {
    ColliderData* cd = statics[i];
    if (CheckColliderChanged(*cd)) {
      ApplyColliderChanges(*cd->collider);
      --i;  // it was taken out and put back at the end
      continue;
    }
    uint64_t v = cd->collider->object().transform().version();
    if (v != cd->seenVersion) {
      cd->seenVersion = v;
      PlaceOwnObject(*cd);
      if (cd->mover) cd->own->activate(true);
    }
  }
}

void WorldImpl::PushBody(BodyData& b) {
  RigidBody& body = *b.body;
  BodyParams want{body.mass, body.drag, body.angularDrag, body.useGravity, body.isKinematic};
  if (!(want == b.params)) ApplyParams(b);
  // The body holds on to its old shapes until it is rebuilt below.
  retiredShapes_.clear();
  for (ColliderData* cd : b.solids) {
    if (CheckColliderChanged(*cd)) {
      retiredShapes_.push_back(std::move(cd->shape));
      BuildColliderShape(*cd);
      b.shapeDirty = true;
    }
    if (!cd->onBodyObject && cd->collider->object().transform().version() != cd->seenVersion) {
      cd->seenVersion = cd->collider->object().transform().version();
      b.shapeDirty = true;
    }
  }
  Transform& t = body.object().transform();
  if (t.version() != b.seenVersion) {
    b.seenVersion = t.version();
    btTransform pose = BodyObjectPose(body);
    if (!FromBt(pose.getOrigin()).IsFinite() || !FromBt(pose.getRotation()).IsFinite()) {
      Warn("RigidBody on " + NameOf(body.object()) + " was moved to a non-finite pose; it keeps its last pose");
    } else {
      TeleportBody(b, pose);
    }
    b.shapeDirty = b.shapeDirty || b.solids.size() > 1 || (b.solids.size() == 1 && !b.solids[0]->onBodyObject);
  }
  if (b.shapeDirty) RebuildBodyShape(b);
  retiredShapes_.clear();
  // Triggers it carries may have changed or moved on their own.
  for (std::size_t k = 0; k < b.triggers.size(); ++k) {
    ColliderData* cd = b.triggers[k];
    if (CheckColliderChanged(*cd)) {
      ApplyColliderChanges(*cd->collider);
      break;  // the list changed; the rest is looked at next step
    }
    uint64_t v = cd->collider->object().transform().version();
    if (v != cd->seenVersion) {
      cd->seenVersion = v;
      PlaceOwnObject(*cd);
    }
  }
}

namespace {

// Beyond these a float pose has lost its metre-level precision; past them, or not finite at all,
// a body has been thrown out of the world by something broken (a huge scale, a runaway joint).
constexpr float kPositionLimit = 1.0e7f;
constexpr float kSpeedLimit = 1.0e6f;

bool Within(const btVector3& v, float limit) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > limit) return false;
  return true;
}

bool SanePose(const btRigidBody& rb) {
  const btTransform& t = rb.getWorldTransform();
  const btQuaternion q = t.getRotation();
  return Within(t.getOrigin(), kPositionLimit) && std::isfinite(q.x()) && std::isfinite(q.y()) &&
         std::isfinite(q.z()) && std::isfinite(q.w()) && Within(rb.getLinearVelocity(), kSpeedLimit) &&
         Within(rb.getAngularVelocity(), kSpeedLimit);
}

}  // namespace

void WorldImpl::PullTransforms() {
  // The awake bodies, as Bullet listed them after the step, and those it dropped.
  std::vector<BodyData*> lost;
  lost.swap(dropped);
  const std::size_t awakeCount = awake.size();
  for (std::size_t i = 0; i < awakeCount + lost.size(); ++i) {
    BodyData* b = i < awakeCount ? awake[i] : lost[i - awakeCount];
    btRigidBody& rb = *b->rb;
    // Bullet takes a body whose swept bounds overflow out of the simulation without a word;
    // we never ask for that state, so it means the same as a pose that is no longer sane.
    const bool outside = rb.getActivationState() == DISABLE_SIMULATION;
    if (!outside && (b->params.kinematic || !rb.isActive())) continue;
    Transform& tr = b->body->object().transform();
    if (outside || !SanePose(rb)) {
      // Put it back where it last was, at rest, rather than let the bad numbers spread to
      // every body it touches.
      if (!b->warnedNotFinite) {
        b->warnedNotFinite = true;
        Warn("RigidBody on '" + b->body->object().name() +
             "' left the finite world; it was put back where it last was and stopped");
      }
      btTransform back(ToBt(tr.rotation()), ToBt(tr.position()));
      if (!Within(back.getOrigin(), kPositionLimit)) back.setOrigin(btVector3(0, 0, 0));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      rb.clearForces();
      TeleportBody(*b, back);
      if (outside) rb.forceActivationState(ACTIVE_TAG);
    }
    const btTransform& t = rb.getWorldTransform();
    const uint64_t before = tr.version();
    writingBack_ = &tr;
    tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
    writingBack_ = nullptr;
    b->seenVersion = tr.version();
    // A pose written here leaves the scale as it was.
    for (ColliderData* cd : b->solids)
      if (cd->onBodyObject && cd->scaleVersion == before) cd->scaleVersion = tr.version();
    for (ColliderData* cd : b->solids)
      if (!cd->onBodyObject) cd->seenVersion = cd->collider->object().transform().version();
    UpdateBodyTriggers(*b);
    for (ColliderData* cd : b->triggers) cd->seenVersion = cd->collider->object().transform().version();
  }
}

void WorldImpl::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  // Poses and fields changed by code since the last step, joints waiting for their bodies.
  PushTransforms();
  for (JointData* j : joints)
    if (!j->constraint || j->builtFor != j->joint->connectedBody.get()) BuildJoint(*j);

  btContactSolverInfo& info = world->getSolverInfo();
  float scale = std::min(1.0f, dt / kReferenceStep);
  info.m_erp = kBaseErp * scale;
  info.m_erp2 = std::clamp(settings.overlapCorrection, 0.01f, 1.0f) * scale;
  lastStep_ = dt;

  if (settings.restingBodiesStartAsleep) StartRestingBodiesAsleep();
  // The solver reports what a joint holds only when it solves the joint's bodies: a joint
  // between sleeping bodies must read as holding nothing, not as last step's (or unset) load.
  for (JointData* j : joints) {
    btJointFeedback& f = j->feedback;
    f.m_appliedForceBodyA.setZero();
    f.m_appliedForceBodyB.setZero();
    f.m_appliedTorqueBodyA.setZero();
    f.m_appliedTorqueBodyB.setZero();
  }
  // One step, no substeps: a continuous force added for this step acts exactly once.
  world->stepSimulation(dt, 0, dt);
  ++steps;
  for (BodyData* b : fresh_) b->fresh = false;
  fresh_.clear();
  PullTransforms();
  BreakJoints(dt);
  CollectAndDeliver();
}

namespace {

// Everything a fresh body touches at its first step.
struct TouchList : btCollisionWorld::ContactResultCallback {
  explicit TouchList(const btCollisionObject* s) : self(s) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bricks laid against each other touch at distance 0; allow for rounding.
    if (cp.getDistance() > 0.005f) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    if (!other->hasContactResponse()) return 0;
    if (std::find(touched.begin(), touched.end(), other) == touched.end()) touched.push_back(other);
    return 0;
  }
  const btCollisionObject* self;
  std::vector<const btCollisionObject*> touched;
};

}  // namespace

void WorldImpl::StartRestingBodiesAsleep() {
  // Candidates: dynamic bodies about to take their first step, placed at rest with no push.
  std::vector<BodyData*> fresh;
  for (BodyData* b : fresh_) {
    const btRigidBody& rb = *b->rb;
    if (b->params.kinematic || b->solids.empty() || !rb.isInWorld()) continue;
    if (!rb.getLinearVelocity().fuzzyZero() || !rb.getAngularVelocity().fuzzyZero()) continue;
    if (!rb.getTotalForce().fuzzyZero() || !rb.getTotalTorque().fuzzyZero()) continue;
    if (!b->params.useGravity) continue;
    fresh.push_back(b);
  }
  if (fresh.empty()) return;
  // A fresh body rests when it touches something that does not move (a static collider, a
  // kinematic body, a sleeping body) or a fresh body that rests: spread from the ground up.
  std::vector<std::vector<BodyData*>> neighbours(fresh.size());
  std::vector<char> resting(fresh.size(), 0);
  std::vector<std::size_t> queue;
  std::unordered_map<const BodyData*, std::size_t> slot;
  for (std::size_t i = 0; i < fresh.size(); ++i) slot[fresh[i]] = i;
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    TouchList touch(fresh[i]->rb.get());
    world->contactTest(fresh[i]->rb.get(), touch);
    for (const btCollisionObject* o : touch.touched) {
      if (o->getUserIndex() == kKindCollider) {
        auto* cd = static_cast<const ColliderData*>(o->getUserPointer());
        if (!cd->trigger && !cd->mover) resting[i] = 1;
      } else if (o->getUserIndex() == kKindBody) {
        auto* other = static_cast<BodyData*>(o->getUserPointer());
        auto it = slot.find(other);
        if (it != slot.end()) neighbours[i].push_back(other);
        else if (other->params.kinematic || other->rb->getActivationState() == ISLAND_SLEEPING) resting[i] = 1;
      }
    }
    if (resting[i]) queue.push_back(i);
  }
  for (std::size_t q = 0; q < queue.size(); ++q)
    for (BodyData* n : neighbours[queue[q]]) {
      std::size_t k = slot[n];
      if (!resting[k]) {
        resting[k] = 1;
        queue.push_back(k);
      }
    }
  for (std::size_t i = 0; i < fresh.size(); ++i)
    if (resting[i]) {
      // Asleep from the start, it gives Bullet no velocities of its own to note; these are
      // the ones it falls asleep with.
      BodyData& b = *fresh[i];
      b.preLinear = b.rb->getLinearVelocity();
      b.preAngular = b.rb->getAngularVelocity();
      b.preStep = steps + 1;
      b.rb->setActivationState(ISLAND_SLEEPING);
    }
}

// --- events --------------------------------------------------------------------

namespace {

struct Side {
  BodyData* body = nullptr;
  ColliderData* own = nullptr;  // static, trigger or mover
  uint64_t serial = 0;
  bool dynamic = false;
};

Side SideOf(const btCollisionObject* o) {
  Side s;
  if (o->getUserIndex() == kKindBody) {
    s.body = static_cast<BodyData*>(o->getUserPointer());
    s.serial = s.body->serial;
    s.dynamic = !s.body->params.kinematic;
  } else if (o->getUserIndex() == kKindCollider) {
    s.own = static_cast<ColliderData*>(o->getUserPointer());
    s.serial = s.own->serial;
  }
  return s;
}

// Every component of the objects that hear about an event on this collider: the body's object
// first, then the collider's own object when it is another one.
template <class Fn>
void ForReceivers(Collider* collider, RigidBody* body, Fn&& fn) {
  auto run = [&](SceneObject& o) {
    // Hooks may add components; indices stay valid, removals wait for the frame end.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->isActiveAndEnabled()) fn(*c);
    }
  };
  SceneObject* first = body ? &body->object() : (collider ? &collider->object() : nullptr);
  if (first) run(*first);
  if (collider && &collider->object() != first) run(collider->object());
}

}  // namespace

ColliderData* WorldImpl::Resolve(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kKindCollider) return static_cast<ColliderData*>(o->getUserPointer());
  if (o->getUserIndex() != kKindBody) return nullptr;
  auto* b = static_cast<BodyData*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (b->compound) {
    if (childIndex < 0 || childIndex >= static_cast<int>(b->solids.size())) return b->solids[0];
    return b->solids[static_cast<std::size_t>(childIndex)];
  }
  return b->solids[0];
}

void WorldImpl::CollectAndDeliver() {
  // 1. Touching pairs of this step, from Bullet's manifolds.
  // Kept between steps so that a busy world does not allocate each step.
  std::vector<PendingContact>& contacts = pendingContacts_;
  contacts.clear();
  struct TriggerHit {
    PairKey key;
    ColliderData* trigger;
    ColliderData* other;
  };
  std::vector<TriggerHit> triggerHits;
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    Side s0 = SideOf(m->getBody0());
    Side s1 = SideOf(m->getBody1());
    bool t0 = s0.own && s0.own->trigger;
    bool t1 = s1.own && s1.own->trigger;
    if (t0 || t1) {
      if (t0 && t1) continue;
      float deepest = m->getContactPoint(0).getDistance();
      for (int p = 1; p < points; ++p) deepest = std::min(deepest, m->getContactPoint(p).getDistance());
      if (deepest > 0.0f) continue;
      ColliderData* trig = t0 ? s0.own : s1.own;
      const Side& other = t0 ? s1 : s0;
      const btManifoldPoint& cp = m->getContactPoint(0);
      ColliderData* oc = Resolve(t0 ? m->getBody1() : m->getBody0(), t0 ? cp.m_index1 : cp.m_index0);
      if (!oc) continue;
      // A trigger on a body does not report that body's own colliders.
      if (trig->body && other.body == trig->body) continue;
      // Triggers hear of bodies and movers, not of other static colliders.
      if (!other.body && !(other.own && other.own->mover) && !trig->body) continue;
      triggerHits.push_back({PairKey{trig->serial, oc->serial}, trig, oc});
      continue;
    }
    if (!s0.dynamic && !s1.dynamic) continue;
    // Bullet leaves a pair alone while neither side moves: it touches as it did last step.
    if (!Live(s0.serial) && !Live(s1.serial)) continue;
    PairKey key = s0.serial < s1.serial ? PairKey{s0.serial, s1.serial} : PairKey{s1.serial, s0.serial};
    contacts.push_back({key, i, m});
  }
  // Manifold order breaks ties, so the first manifold of a pair is the one reported.
  std::sort(contacts.begin(), contacts.end(), [](const PendingContact& x, const PendingContact& y) {
    return x.key < y.key || (x.key == y.key && x.order < y.order);
  });
  contacts.erase(std::unique(contacts.begin(), contacts.end(),
                             [](const PendingContact& x, const PendingContact& y) { return x.key == y.key; }),
                 contacts.end());

  // 2. New contacts: in this step, not in the last.
  // Kept from step to step with their point lists, so that a wall waking at once does not
  // allocate thousands of lists; a hook that steps the world again gets a list of its own.
  std::vector<ContactEvent> contactEvents;
  contactEvents.swap(contactEvents_);
  std::size_t eventCount = 0;
  std::vector<PairKey>& current = currentContacts_;
  current.clear();
  // This step's pairs in key order: the live ones found above, and last step's pairs whose
  // sides all stood still, kept as they were. With nothing live the set is last step's.
  const bool anyLive = liveStep_ >= steps;
  std::size_t pi = 0;
  auto keepStillPairsBefore = [&](const PairKey* limit) {
    for (; pi < prevContacts_.size() && (!limit || prevContacts_[pi] < *limit); ++pi)
      if (!Live(prevContacts_[pi].a) && !Live(prevContacts_[pi].b)) current.push_back(prevContacts_[pi]);
  };
  for (const PendingContact& pc : contacts) {
    keepStillPairsBefore(&pc.key);
    current.push_back(pc.key);
    if (pi < prevContacts_.size() && prevContacts_[pi] == pc.key) {
      ++pi;
      continue;
    }
    const btPersistentManifold& m = *pc.manifold;
    const btManifoldPoint& cp0 = m.getContactPoint(0);
    ColliderData* c0 = Resolve(m.getBody0(), cp0.m_index0);
    ColliderData* c1 = Resolve(m.getBody1(), cp0.m_index1);
    if (!c0 || !c1) continue;
    Side s0 = SideOf(m.getBody0());
    Side s1 = SideOf(m.getBody1());
    // Velocities before this step's solver ran, at the first contact point.
    // A body asleep when the step began had none, unless it is kinematic: those keep the
    // velocity of their last move by code, and the step did not change it.
    const uint64_t step = steps;
    auto velocityAt = [step](const Side& s, const btVector3& p) {
      if (!s.body) return btVector3(0, 0, 0);
      const BodyData& b = *s.body;
      const btVector3 r = p - b.rb->getCenterOfMassPosition();
      if (b.preStep == step) return b.preLinear + b.preAngular.cross(r);
      if (!b.params.kinematic) return btVector3(0, 0, 0);
      return b.rb->getLinearVelocity() + b.rb->getAngularVelocity().cross(r);
    };
    btVector3 p = (cp0.getPositionWorldOnA() + cp0.getPositionWorldOnB()) * 0.5f;
    btVector3 v0 = velocityAt(s0, p);
    btVector3 v1 = velocityAt(s1, p);
    for (int side = 0; side < 2; ++side) {
      ColliderData* self = side == 0 ? c0 : c1;
      ColliderData* other = side == 0 ? c1 : c0;
      if (eventCount == contactEvents.size()) contactEvents.emplace_back();
      ContactEvent& ev = contactEvents[eventCount++];
      ev.self = self->collider;
      ev.other = other->collider;
      ev.otherBody = other->body ? other->body->body : nullptr;
      Collision& col = ev.collision;
      col.contacts.clear();
      btVector3 rel = side == 0 ? v1 - v0 : v0 - v1;
      col.relativeVelocity = FromBt(rel);
      col.relativeSpeed = rel.length();
      for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& cp = m.getContactPoint(k);
        ContactPoint pt;
        pt.point = FromBt(side == 0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
        pt.normal = FromBt(side == 0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB);
        pt.separation = cp.getDistance();
        col.contacts.push_back(pt);
      }
    }
  }
  if (anyLive) {
    keepStillPairsBefore(nullptr);
    prevContacts_.swap(current);
  }

  // 3. Trigger pairs: entered, stayed, left.
  std::sort(triggerHits.begin(), triggerHits.end(), [](const TriggerHit& x, const TriggerHit& y) { return x.key < y.key; });
  triggerHits.erase(std::unique(triggerHits.begin(), triggerHits.end(),
                                [](const TriggerHit& x, const TriggerHit& y) { return x.key == y.key; }),
                    triggerHits.end());
  std::vector<TriggerPair> nowInside;
  nowInside.reserve(triggerHits.size());
  std::vector<TriggerPair> entered, left;
  std::size_t qi = 0;
  for (const TriggerHit& h : triggerHits) {
    while (qi < prevTriggers_.size() && prevTriggers_[qi].key < h.key) left.push_back(prevTriggers_[qi++]);
    bool was = qi < prevTriggers_.size() && prevTriggers_[qi].key == h.key;
    if (was) ++qi;
    TriggerPair tp{h.key, h.trigger->collider, h.other->collider};
    if (!was) entered.push_back(tp);
    nowInside.push_back(tp);
  }
  while (qi < prevTriggers_.size()) left.push_back(prevTriggers_[qi++]);
  prevTriggers_.swap(nowInside);

  // 4. Delivery. Hooks may move, switch or remove anything; what they remove stays present
  // until the frame ends, and everything below reads only components.
  for (std::size_t e = 0; e < eventCount; ++e) {
    ContactEvent& ev = contactEvents[e];
    Collider* self = ev.self.get();
    Collider* other = ev.other.get();
    if (!self || !other) continue;
    ev.collision.thisCollider = self;
    ev.collision.collider = other;
    ev.collision.body = ev.otherBody.get();
    ev.collision.object = ev.collision.body ? &ev.collision.body->object() : &other->object();
    RigidBody* selfBody = self->attachedRigidbody();
    ForReceivers(self, selfBody, [&](Component& c) { c.OnContactBegin(ev.collision); });
  }
  auto deliverTrigger = [&](const TriggerPair& tp, int kind) {
    Collider* trig = tp.trigger.get();
    Collider* other = tp.other.get();
    if (!trig || !other) return;
    auto call = [kind](Component& c, Collider& arg) {
      if (kind == 0) c.OnTriggerEnter(arg);
      else if (kind == 1) c.OnTriggerStay(arg);
      else c.OnTriggerExit(arg);
    };
    ForReceivers(trig, trig->attachedRigidbody(), [&](Component& c) { call(c, *other); });
    ForReceivers(other, other->attachedRigidbody(), [&](Component& c) { call(c, *trig); });
  };
  for (const TriggerPair& tp : entered) deliverTrigger(tp, 0);
  for (const TriggerPair& tp : prevTriggers_) deliverTrigger(tp, 1);
  for (const TriggerPair& tp : left) {
    // A collider that left the world (disabled or removed) just drops out: no exit.
    Collider* trig = tp.trigger.get();
    Collider* other = tp.other.get();
    if (!trig || !other || !trig->data_ || !other->data_) continue;
    deliverTrigger(tp, 2);
  }
  contactEvents_.swap(contactEvents);
}

// --- queries -------------------------------------------------------------------

bool WorldImpl::Accept(const ColliderData* cd, uint32_t mask, bool triggers) const {
  if (!cd) return false;
  if (cd->trigger && !triggers) return false;
  int layer = cd->collider->object().layer();
  return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

float WorldImpl::ClipToWorld(const btVector3& from, const btVector3& dir, float maxDistance) const {
  btVector3 mn, mx;
  broadphase->getBroadphaseAabb(mn, mx);
  // Distance at which the ray leaves the box around everything (slab test).
  float tExit = maxDistance;
  for (int a = 0; a < 3; ++a) {
    float d = dir[a];
    float o = from[a];
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[a] || o > mx[a]) return -1.0f;
      continue;
    }
    float t1 = (mn[a] - o) / d;
    float t2 = (mx[a] - o) / d;
    float far = std::max(t1, t2);
    if (far < 0.0f) return -1.0f;
    tExit = std::min(tExit, far);
  }
  return tExit + 0.01f;
}

void WorldImpl::FillHit(RaycastHit& hit, const ColliderData* cd, const btVector3& point, const btVector3& normal,
                        float distance) const {
  hit.point = FromBt(point);
  hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
  hit.distance = distance;
  hit.collider = cd->collider;
  hit.body = cd->body ? cd->body->body : nullptr;
  hit.object = hit.body ? &hit.body->object() : &cd->collider->object();
}

}  // namespace engine::physics::detail
