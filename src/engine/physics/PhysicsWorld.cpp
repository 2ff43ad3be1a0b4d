/*
 * Runs the physics world for game code: it steps the simulation, answers ray and sphere queries,
 * passes on pointer presses and moves characters by sweeping their shapes. The work rests on one
 * WorldImpl, which owns the Bullet world. Queries go to Bullet with a callback that first filters
 * whole objects, then resolves each hit to a collider and filters that again by layer and trigger.
 * Results are put in a fixed order before they go out. The character sweep at the end belongs to
 * WorldImpl and keeps the Bullet object and the scene transform in step.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/Stepping.h"

namespace engine::physics {

using detail::ColliderData;
using detail::FromBt;
using detail::ToBt;
using detail::WorldImpl;

PhysicsWorld::PhysicsWorld(Runtime& runtime, PhysicsSettings settings)
    : runtime_(&runtime), settings_(settings), impl_(std::make_unique<WorldImpl>(*this, settings_)) {
  // These project values are what OnSceneUnloaded goes back to. Gravity is read from the Bullet
  // world, so impl_ must be built first.
  projectAutoSimulation_ = ReadProjectAutoSimulation(runtime);
  autoSimulation_ = projectAutoSimulation_;
  projectGravity_ = gravity();
}

// Defined here because destroying impl_ needs the full WorldImpl type, which BulletWorld.h brings
// in.
PhysicsWorld::~PhysicsWorld() = default;

common::Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world->getGravity()); }

void PhysicsWorld::SetGravity(common::Vector3 g) {
  if (!g.IsFinite()) {
    runtime_->log().Warning("Physics: refused a non-finite gravity " + common::FormatVector(g.x, g.y, g.z, 2));
    return;
  }
  impl_->world->setGravity(ToBt(g));
  // Sleeping bodies would otherwise hang in the old pull.
  for (detail::BodyData* b : impl_->bodies)
    if (!b->params.kinematic && b->params.useGravity) b->rb->activate(true);
}

// With automatic simulation off, time in this world advances only through Simulate or
// SimulateFixedStep.
void PhysicsWorld::OnFixedStep() {
  if (autoSimulation_) impl_->Step(runtime_->time().fixedDeltaTime());
}

// Steps whether or not automatic simulation is on, so calling it with that left on adds to the
// fixed steps. Zero, negative and non-finite steps are refused with a warning.
void PhysicsWorld::Simulate(float step) {
  if (!std::isfinite(step) || step <= 0.0f) {
    runtime_->log().Warning("Physics: Simulate refused a step of " + common::FormatFloat(step, 4) + " seconds");
    return;
  }
  impl_->Step(step);
}

void PhysicsWorld::SimulateFixedStep() { Simulate(runtime_->time().fixedDeltaTime()); }

// Drops what the scene's code changed, so the next scene starts with the project's stepping mode
// and gravity. Gravity is set only when it differs, as SetGravity also wakes bodies.
void PhysicsWorld::OnSceneUnloaded() {
  autoSimulation_ = projectAutoSimulation_;
  impl_->StartAfresh();
  if (!(gravity() == projectGravity_)) SetGravity(projectGravity_);
}

void PhysicsWorld::SyncTransforms() { impl_->PushTransforms(); }

void PhysicsWorld::SetMeshSource(MeshSource source) { impl_->meshSource = std::move(source); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
// Keeps the pointer, not a copy: the vector must stay alive as long as it is set here.
void PhysicsWorld::SetKindLog(std::vector<KindChange>* log) { impl_->kindLog = log; }
int PhysicsWorld::freeBodyCount() const { return impl_->freeBodies; }

// --- rays ----------------------------------------------------------------------

namespace {

struct RayArgs {
  btVector3 from, to, dir;
  float length = 0;
  bool ok = false;
};

// Builds the segment that both kinds of ray cast use. `ok` stays false when there is nothing to
// cast: a zero direction, a length that is not positive, or nothing left after clipping. Only
// non-finite input warns, though an infinite length is allowed and cut to kUnlimited. Direction
// (0, 0, 10) with length 5 becomes (0, 0, 1) and ends at most 5 units away.
RayArgs PrepareRay(const WorldImpl& w, common::Vector3 origin, common::Vector3 direction, float maxDistance) {
  RayArgs r;
  if (!origin.IsFinite() || !direction.IsFinite() || std::isnan(maxDistance)) {
    w.Warn("Physics: ray cast refused a non-finite origin, direction or length");
    return r;
  }
  common::Vector3 d = direction.Normalized();
  if (d.SqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return r;
  r.from = ToBt(origin);
  r.dir = ToBt(d);
  // An unlimited ray ends where everything in the world ends: Bullet's cost grows with the
  // length of the segment.
  float length = w.ClipToWorld(r.from, r.dir, std::min(maxDistance, PhysicsWorld::kUnlimited));
  if (length <= 0.0f) return r;
  r.length = std::min(length, maxDistance);
  r.to = r.from + r.dir * r.length;
  r.ok = true;
  return r;
}

// Bullet passes the index of a compound's convex child in the triangle index field; -1 means the
// hit carries no such detail.
int ChildOf(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// A cheap first filter on whole objects. A body passes it whatever its colliders are, so callbacks
// must still call Accept on the resolved collider; objects of other kinds are dropped.
bool ObjectMayPass(const WorldImpl& w, const btCollisionObject* o, uint32_t mask, bool triggers) {
  // Bodies are checked per collider once a child is known.
  if (o->getUserIndex() == detail::kKindCollider)
    return w.Accept(static_cast<const ColliderData*>(o->getUserPointer()), mask, triggers);
  return o->getUserIndex() == detail::kKindBody;
}

struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
  NearestRay(const WorldImpl& w, const RayArgs& a, uint32_t m, bool t)
      : ClosestRayResultCallback(a.from, a.to), world(w), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayPass(world, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderData* cd = world.Resolve(r.m_collisionObject, ChildOf(r));
    // Returning the fraction unchanged leaves the ray at its length, so colliders behind a refused
    // one still count: with an ignored trigger at 0.2 and a wall at 0.6, the wall is hit.
    if (!world.Accept(cd, mask, triggers)) return m_closestHitFraction;
    // Bullet reports only hits no farther than the closest so far, so this stays in step with the
    // point and normal the base class stores.
    hitCollider = cd;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const WorldImpl& world;
  uint32_t mask;
  bool triggers;
  ColliderData* hitCollider = nullptr;
};

struct EveryRay : btCollisionWorld::RayResultCallback {
  struct Hit {
    ColliderData* cd;
    float fraction;
    btVector3 normal;
  };
  EveryRay(const WorldImpl& w, uint32_t m, bool t) : world(w), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayPass(world, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    ColliderData* cd = world.Resolve(r.m_collisionObject, ChildOf(r));
    if (!world.Accept(cd, mask, triggers)) return m_closestHitFraction;
    // Bullet may give the normal in the object's own space; hits are stored in world space.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({cd, r.m_hitFraction, n});
    // Makes the base class's hasHit() true.
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit is wanted
  }
  const WorldImpl& world;
  uint32_t mask;
  bool triggers;
  std::vector<Hit> hits;
};

}  // namespace

// On false `hit` is left as it was. A ray that PrepareRay turns down is not written to the ray
// log.
bool PhysicsWorld::Raycast(common::Vector3 origin, common::Vector3 direction, RaycastHit& hit, float maxDistance,
                           common::LayerMask mask, TriggerQuery triggers) const {
  RayArgs a = PrepareRay(*impl_, origin, direction, maxDistance);
  if (!a.ok) return false;
  if (rayLog_) rayLog_->push_back({FromBt(a.from), FromBt(a.to), false, impl_->steps});
  NearestRay cb(*impl_, a, mask.bits, triggers == TriggerQuery::Include);
  impl_->world->rayTest(a.from, a.to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  // The fraction is of the clipped segment, so it is scaled by that length and not by maxDistance:
  // 0.25 of a ray clipped to 200 is 50 units.
  impl_->FillHit(hit, cb.hitCollider, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * a.length);
  return true;
}

bool PhysicsWorld::Raycast(common::Vector3 origin, common::Vector3 direction, float maxDistance,
                           common::LayerMask mask, TriggerQuery triggers) const {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(common::Vector3 origin, common::Vector3 direction, float maxDistance,
                                                 common::LayerMask mask, TriggerQuery triggers) const {
  std::vector<RaycastHit> out;
  RaycastAll(out, origin, direction, maxDistance, mask, triggers);
  return out;
}

void PhysicsWorld::RaycastAll(std::vector<RaycastHit>& out, common::Vector3 origin, common::Vector3 direction,
                              float maxDistance, common::LayerMask mask, TriggerQuery triggers) const {
  out.clear();
  RayArgs a = PrepareRay(*impl_, origin, direction, maxDistance);
  if (!a.ok) return;
  if (rayLog_) rayLog_->push_back({FromBt(a.from), FromBt(a.to), true, impl_->steps});
  EveryRay cb(*impl_, mask.bits, triggers == TriggerQuery::Include);
  // Callers that cast every step keep their list; the raw hits reuse one buffer as well (the
  // game queries from its one thread, and a query never runs inside another).
  static thread_local std::vector<EveryRay::Hit> scratch;
  scratch.clear();
  // Lends the buffer's capacity to the callback. The swap at the end hands it back; without that
  // it would be freed with the callback and each call would allocate again.
  cb.hits.swap(scratch);
  impl_->world->rayTest(a.from, a.to, cb);
  // Bullet reports in no particular order; nearest first, one hit per collider.
  std::sort(cb.hits.begin(), cb.hits.end(), [](const EveryRay::Hit& x, const EveryRay::Hit& y) {
    // Hits at equal distance go by serial, so the order does not depend on how Bullet found them.
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.cd->serial < y.cd->serial;
  });
  out.reserve(cb.hits.size());
  for (const EveryRay::Hit& h : cb.hits) {
    bool seen = false;
    // The hits are sorted, so the entry already in `out` is the collider's nearest one, for
    // example when a ray meets two triangles of one mesh.
    for (const RaycastHit& o : out) seen = seen || o.collider == h.cd->collider;
    if (seen) continue;
    RaycastHit hit;
    impl_->FillHit(hit, h.cd, a.from.lerp(a.to, h.fraction), h.normal, h.fraction * a.length);
    out.push_back(hit);
  }
  cb.hits.swap(scratch);
}

// --- sphere overlap --------------------------------------------------------------

namespace {

struct Overlap : btCollisionWorld::ContactResultCallback {
  Overlap(const WorldImpl& w, const btCollisionObject* q, uint32_t m, bool t) : world(w), query(q), mask(m), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ObjectMayPass(world, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet reports near misses too; only real overlaps count.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either side, so the other one has to be picked out, with its
    // own index.
    bool queryIs0 = w0->getCollisionObject() == query;
    const btCollisionObjectWrapper* other = queryIs0 ? w1 : w0;
    int child = queryIs0 ? index1 : index0;
    // The wrapper of a compound's child carries the child index, which is preferred to the index
    // given with the point.
    if (other->m_index >= 0) child = other->m_index;
    ColliderData* cd = world.Resolve(other->getCollisionObject(), child);
    if (!world.Accept(cd, mask, triggers)) return 0;
    // One collider can give several contact points but is listed once.
    if (std::find(found.begin(), found.end(), cd) == found.end()) found.push_back(cd);
    return 0;
  }
  const WorldImpl& world;
  const btCollisionObject* query;
  uint32_t mask;
  bool triggers;
  std::vector<ColliderData*> found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::SphereOverlap(common::Vector3 centre, float radius, common::LayerMask mask,
                                                   TriggerQuery triggers) const {
  std::vector<Collider*> out;
  if (!centre.IsFinite() || !std::isfinite(radius)) {
    impl_->Warn("Physics: sphere overlap refused a non-finite centre or radius");
    return out;
  }
  // A negative radius finds nothing and gives no warning. Zero is allowed and becomes a sphere of
  // 0.0001, in effect a point test.
  if (radius < 0.0f) return out;
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is never added to the world; it lives on the stack for this one test.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Overlap cb(*impl_, &probe, mask.bits, triggers == TriggerQuery::Include);
  cb.m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
  cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
  impl_->world->contactTest(&probe, cb);
  // Ordered by serial, so equal scenes give equal lists whatever order Bullet reports in.
  std::sort(cb.found.begin(), cb.found.end(), [](const ColliderData* x, const ColliderData* y) { return x->serial < y->serial; });
  out.reserve(cb.found.size());
  for (ColliderData* cd : cb.found) out.push_back(cd->collider);
  return out;
}

// --- pointer ---------------------------------------------------------------------

SceneObject* PhysicsWorld::PointerPress(common::Vector3 origin, common::Vector3 direction, float maxDistance,
                                        common::LayerMask mask) {
  RaycastHit hit;
  if (!Raycast(origin, direction, hit, maxDistance, mask)) return nullptr;
  // The handlers called below can run any game code, so both objects are held by handle and
  // fetched again before each use.
  Handle<SceneObject> target = hit.object;
  Handle<SceneObject> colliderObject = &hit.collider->object();
  auto press = [](SceneObject* o) {
    if (!o) return;
    // Goes by index and reads the size each round, because a handler may add components and that
    // would invalidate iterators.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->isActiveAndEnabled()) c->OnPointerPress();
    }
  };
  press(target.get());
  // A collider on a child object of a body gets its own press after the body's object; when both
  // are the same object it hears only one.
  if (colliderObject.get() != target.get()) press(colliderObject.get());
  return target.get();
}

PhysicsWorld& InstallPhysics(Runtime& runtime, PhysicsSettings settings) {
  // Calling this again is harmless: the existing world is returned, the new settings are ignored
  // and the loader is not registered twice.
  if (PhysicsWorld* existing = runtime.Service<PhysicsWorld>()) return *existing;
  RegisterPhysicsMaterialLoader(runtime);
  return *runtime.AddService(std::make_unique<PhysicsWorld>(runtime, settings));
}

}  // namespace engine::physics

// --- character mover sweeps ------------------------------------------------------

namespace engine::physics::detail {

namespace {

// Finds the first solid thing in the way of a mover. It skips the mover itself, which would
// otherwise block at once, and objects without contact response, such as triggers. Layers play no
// part here.
struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
  MoverSweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), me(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == me || !o->hasContactResponse()) return false;
    return o->getUserIndex() == kKindBody || o->getUserIndex() == kKindCollider;
  }
  const btCollisionObject* me;
};

}  // namespace

// Moves the character by up to four sweeps, each stopping short of what it hits and sliding the
// rest along the surface. Returns the distance really covered, which may be less than asked. Both
// flags are cleared first and describe this call alone.
common::Vector3 WorldImpl::MoveMover(CharacterMover& m, common::Vector3 displacement, bool& grounded, bool& hitCeiling) {
  grounded = false;
  hitCeiling = false;
  ColliderData* cd = m.data_;
  Transform& tr = m.object().transform();
  // Without a collision object the mover goes the whole way through everything, and both flags
  // stay false.
  if (!cd || !cd->own) {
    tr.SetPosition(tr.position() + displacement);
    return displacement;
  }
  if (CheckColliderChanged(*cd)) {
    ApplyColliderChanges(m);
    // Applying the changes may replace the data, so the pointer is read again before the shape is
    // taken from it.
    cd = m.data_;
  }
  auto* capsule = static_cast<btConvexShape*>(cd->shape.get());
  float skin = std::max(0.001f, m.skinWidth);
  // A surface is ground when its normal's y reaches this cosine: a limit of 45 degrees gives about
  // 0.707. The clamp to 89 keeps it above zero, so a vertical wall is never ground.
  float floorCos = std::cos(std::clamp(m.slopeLimit, 0.0f, 89.0f) * 3.14159265f / 180.0f);
  btTransform start = cd->own->getWorldTransform();
  // The shape may be out of date if code moved the object since.
  btTransform fromTransform(btQuaternion::getIdentity(), ToBt(tr.position() + common::Vector3::Scale(m.center, tr.lossyScale())));
  // A version other than the one last seen means the transform has moved on, so the sweep starts
  // from there.
  if (tr.version() != cd->seenVersion) start = fromTransform;
  btVector3 pos = start.getOrigin();
  const btVector3 begin = pos;
  btVector3 remaining = ToBt(displacement);
  // Stays the original displacement through all the slides; only the sign of the dot product with
  // it matters.
  btVector3 firstDir = remaining;

  auto sweep = [&](const btVector3& from, const btVector3& to, MoverSweep& cb) {
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    world->convexSweepTest(capsule, a, b, cb, 0.0f);
  };

  // The limit bounds the cost in tight corners; movement left after the fourth sweep is dropped.
  for (int iteration = 0; iteration < 4; ++iteration) {
    float len = remaining.length();
    if (len < 1e-6f) break;
    btVector3 target = pos + remaining;
    MoverSweep cb(cd->own.get(), pos, target);
    sweep(pos, target, cb);
    if (!cb.hasHit()) {
      pos = target;
      break;
    }
    btVector3 dir = remaining / len;
    // Stops one skin width before the contact: length 1, hit at 0.5 and skin 0.01 give 0.49 of
    // travel and 0.51 left to slide. Closer than the skin, travel is 0 and not backwards.
    float travel = std::max(0.0f, len * cb.m_closestHitFraction - skin);
    pos += dir * travel;
    btVector3 n = cb.m_hitNormalWorld;
    if (n.length2() > 0) n.normalize();
    if (n.y() >= floorCos) grounded = true;
    if (n.y() < -0.7f) hitCeiling = true;
    // Example: a rest of (0.5, -0.5, 0) on a floor with normal (0, 1, 0) loses its downward part
    // and becomes (0.5, 0, 0).
    btVector3 rest = dir * (len - travel);
    // Slide: keep only what runs along the surface.
    rest -= n * rest.dot(n);
    // Never slide back against the way we meant to go.
    if (rest.dot(firstDir) < 0.0f) break;
    remaining = rest;
  }

  // Ground probe: standing on something within a little more than the skin.
  if (!grounded) {
    // A mover walking level hovers about a skin above the floor and hits nothing, so the sweeps
    // alone would call it airborne. With skin 0.01 this looks 0.03 down; it only tests and does
    // not move the character.
    btVector3 below = pos - btVector3(0, skin * 2.0f + 0.01f, 0);
    MoverSweep cb(cd->own.get(), pos, below);
    sweep(pos, below, cb);
    if (cb.hasHit() && cb.m_hitNormalWorld.normalized().y() >= floorCos) grounded = true;
  }

  btTransform end(btQuaternion::getIdentity(), pos);
  cd->own->setWorldTransform(end);
  cd->own->setInterpolationWorldTransform(end);
  // The broadphase finds objects by their bounds, so without this, queries before the next step
  // could still look for the mover at its old place.
  world->updateSingleAabb(cd->own.get());
  cd->own->activate(true);
  MarkLive(cd->serial);
  common::Vector3 moved = FromBt(pos - begin);
  // Takes off the scaled centre offset that was added to get the sweep's start.
  tr.SetPosition(FromBt(pos) - common::Vector3::Scale(m.center, tr.lossyScale()));
  // Must follow SetPosition: the version read here includes our own write, which would otherwise
  // look like a move made by other code.
  cd->seenVersion = tr.version();
  return moved;
}

}  // namespace engine::physics::detail
