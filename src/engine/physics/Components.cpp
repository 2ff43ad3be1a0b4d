/*
 * Carries out the game-facing side of the physics components: describing shapes, joining and
 * leaving the world, and turning calls into Bullet operations. The world comes from the runtime's
 * services, and a component's data_ is its link into it; while data_ is null, calls fall back to
 * plain fields and the transform, or do nothing. Calls that push a body follow one order: reject
 * bad numbers, apply fields written directly, ignore kinematic bodies, wake the body, then change
 * it in Bullet. Character movers gather their own fall speed here and leave the sweep to the
 * world.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Stepping.h"

namespace engine::physics {

using detail::FromBt;
using detail::ToBt;

namespace {

// Used on the enable paths, where a missing world deserves a warning. The disable paths ask the
// runtime directly, so a world that is already gone passes silently there.
PhysicsWorld* FindWorld(const Component& c) {
  PhysicsWorld* w = c.runtime().Service<PhysicsWorld>();
  if (!w) c.log().Warning(c.typeName() + " on '" + c.object().name() + "' has no physics world to join");
  return w;
}

}  // namespace

// --- shapes ----------------------------------------------------------------------

bool ShapeDesc::operator==(const ShapeDesc& o) const {
  // Only the fields its kind uses decide equality: two spheres of equal centre and radius match
  // even when their box sizes differ. Numbers are compared exactly, without tolerance.
  if (kind != o.kind || !(center == o.center)) return false;
  switch (kind) {
    case ShapeKind::Box: return size == o.size;
    case ShapeKind::Sphere: return radius == o.radius;
    case ShapeKind::Capsule: return radius == o.radius && height == o.height && direction == o.direction;
    case ShapeKind::ConvexMesh:
      // Without both lists the descriptions match only if both are null. With both, the contents
      // are compared, so two separate vectors holding the same points in the same order are equal.
      if (!points || !o.points) return points == o.points;
      return *points == *o.points;
  }
  return true;
}

ShapeDesc BoxCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.center = center;
  d.size = size;
  return d;
}

ShapeDesc SphereCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.center = center;
  d.radius = radius;
  return d;
}

ShapeDesc CapsuleCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.direction = direction;
  return d;
}

ShapeDesc MeshCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::ConvexMesh;
  d.center = center;
  // The description borrows the vector rather than copying it, so it must not outlive this
  // collider, and later edits to the points show through it.
  d.points = points.empty() ? &sourcedPoints_ : &points;
  return d;
}

ShapeDesc CharacterMover::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  // The axis is fixed to y, so a mover has no direction field to set.
  d.direction = 1;
  return d;
}

// --- Collider --------------------------------------------------------------------

PhysicsWorld* Collider::world() const { return runtime().Service<PhysicsWorld>(); }

void Collider::OnEnable() {
  PhysicsWorld* w = FindWorld(*this);
  if (!w) return;
  // Sourced points must be in place before AddCollider, because shape() falls back to them when
  // `points` is empty. They are fetched again on each enable, so a changed mesh is picked up by
  // disabling and enabling.
  if (auto* mesh = dynamic_cast<MeshCollider*>(this); mesh && mesh->points.empty() && w->impl().meshSource)
    mesh->sourcedPoints_ = w->impl().meshSource(object());
  w->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  // A collider that found no world on enable has no data_ and nothing to remove.
  if (data_)
    if (PhysicsWorld* w = world()) w->impl().RemoveCollider(*this);
}

RigidBody* Collider::attachedRigidbody() const { return data_ && data_->body ? data_->body->body : nullptr; }

common::Bounds Collider::bounds() const {
  if (!data_) return common::Bounds{transform().position(), {}};
  btVector3 mn, mx;
  // A collider with its own collision object is placed by that object. Otherwise its pose is the
  // body's pose times its local one: with an unrotated body at x = 5 and a local offset of 1, the
  // box is taken around x = 6.
  if (data_->own) {
    data_->shape->getAabb(data_->own->getWorldTransform(), mn, mx);
  } else {
    const btTransform world = data_->body->rb->getWorldTransform() * data_->localInBody;
    data_->shape->getAabb(world, mn, mx);
  }
  return common::Bounds::FromMinMax(FromBt(mn), FromBt(mx));
}

void Collider::ApplyChanges() {
  if (data_)
    if (PhysicsWorld* w = world()) w->impl().ApplyColliderChanges(*this);
}

// --- RigidBody -------------------------------------------------------------------

void RigidBody::OnEnable() {
  if (PhysicsWorld* w = FindWorld(*this)) w->impl().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (data_)
    if (PhysicsWorld* w = runtime().Service<PhysicsWorld>()) w->impl().RemoveBody(*this);
}

// Returns true when the value must not be used, having logged why. The limit applies to each
// component and is inclusive: 1e12 passes, anything larger is refused. Callers test this before
// touching the body, so a refused call changes nothing.
bool RigidBody::Refuse(const char* what, common::Vector3 v) const {
  // Past this, one push makes a speed or a place a float cannot hold for long.
  constexpr float kLimit = 1.0e12f;
  if (v.IsFinite() && std::fabs(v.x) <= kLimit && std::fabs(v.y) <= kLimit && std::fabs(v.z) <= kLimit) return false;
  if (v.IsFinite()) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    log().Warning("RigidBody on '" + object().name() + "' refused a " + what + " larger than 1e12 " + text);
    return true;
  }
  log().Warning("RigidBody on '" + object().name() + "' refused a non-finite " + what + " " +
                common::FormatVector(v.x, v.y, v.z, 2));
  return true;
}

void RigidBody::SetKinematic(bool kinematic) {
  if (!data_) {
    isKinematic = kinematic;
    return;
  }
  // Compared with the applied parameters, not with the isKinematic field, since code may have
  // written the field without the world knowing yet.
  if (kinematic == data_->params.kinematic) {
    isKinematic = kinematic;
    return;
  }
  PhysicsWorld* w = runtime().Service<PhysicsWorld>();
  // Keep the latest pose: code may have moved the object since the last step.
  Transform& t = object().transform();
  // The pose goes in before the kind changes, so the body starts its new kind where the object now
  // stands. Storing the version marks this move as already taken over.
  if (t.version() != data_->seenVersion) {
    data_->seenVersion = t.version();
    w->impl().TeleportBody(*data_, btTransform(ToBt(t.rotation()), ToBt(t.position())));
  }
  isKinematic = kinematic;
  w->impl().SetKinematic(*data_, kinematic);
}

void RigidBody::SetMass(float m) {
  // Bullet treats a mass of zero as an immovable body, so only positive finite masses are let in.
  if (!std::isfinite(m) || m <= 0.0f) {
    log().Warning("RigidBody on '" + object().name() + "' refused mass " + common::FormatFloat(m, 3));
    return;
  }
  mass = m;
  if (data_) runtime().Service<PhysicsWorld>()->impl().ApplyParams(*data_);
}

void RigidBody::SetUseGravity(bool on) {
  useGravity = on;
  if (data_) {
    runtime().Service<PhysicsWorld>()->impl().ApplyParams(*data_);
    // A sleeping body is not simulated, so without waking it would hang where it is after gravity
    // is switched on.
    data_->rb->activate(true);
  }
}

void RigidBody::ApplyFieldChanges() {
  if (!data_) return;
  // Fields written directly (isKinematic = false, then a velocity at once) count from now.
  if (isKinematic != data_->params.kinematic) SetKinematic(isKinematic);
  // Compares the fields with the values last applied, which makes calling this before every push
  // cheap when nothing was edited.
  detail::BodyParams want{mass, drag, angularDrag, useGravity, isKinematic};
  if (!(want == data_->params)) runtime().Service<PhysicsWorld>()->impl().ApplyParams(*data_);
}

common::Vector3 RigidBody::velocity() const { return data_ ? FromBt(data_->rb->getLinearVelocity()) : common::Vector3{}; }

void RigidBody::SetVelocity(common::Vector3 v) {
  if (Refuse("velocity", v)) return;
  ApplyFieldChanges();
  if (!data_ || data_->params.kinematic) return;
  // A sleeping body ignores a velocity until it is woken.
  data_->rb->activate(true);
  data_->rb->setLinearVelocity(ToBt(v));
}

common::Vector3 RigidBody::angularVelocity() const {
  return data_ ? FromBt(data_->rb->getAngularVelocity()) : common::Vector3{};
}

void RigidBody::SetAngularVelocity(common::Vector3 w) {
  if (Refuse("angular velocity", w)) return;
  ApplyFieldChanges();
  if (!data_ || data_->params.kinematic) return;
  data_->rb->activate(true);
  data_->rb->setAngularVelocity(ToBt(w));
}

// Reads Bullet's pose while in the world, so a transform moved by code shows up here only once the
// world has taken that move over.
common::Vector3 RigidBody::position() const {
  return data_ ? FromBt(data_->rb->getWorldTransform().getOrigin()) : transform().position();
}

common::Quaternion RigidBody::rotation() const {
  return data_ ? FromBt(data_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

void RigidBody::SetPosition(common::Vector3 p) {
  if (Refuse("position", p)) return;
  if (!data_) {
    transform().SetPosition(p);
    return;
  }
  // Starts from the current pose so that only the origin changes and the rotation is kept.
  btTransform t = data_->rb->getWorldTransform();
  t.setOrigin(ToBt(p));
  runtime().Service<PhysicsWorld>()->impl().SetBodyPose(*data_, t);
}

void RigidBody::SetRotation(common::Quaternion q) {
  if (!q.IsFinite()) {
    log().Warning("RigidBody on '" + object().name() + "' refused a non-finite rotation");
    return;
  }
  if (!data_) {
    transform().SetRotation(q);
    return;
  }
  btTransform t = data_->rb->getWorldTransform();
  t.setRotation(ToBt(q.Normalized()));
  runtime().Service<PhysicsWorld>()->impl().SetBodyPose(*data_, t);
}

// A body Bullet has merely marked as ready to sleep still counts as awake.
bool RigidBody::IsSleeping() const { return data_ && data_->rb->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::WakeUp() {
  if (!data_) return;
  // Fields written directly while it slept count from now.
  ApplyFieldChanges();
  if (!data_) return;
  data_->rb->activate(true);
  runtime().Service<PhysicsWorld>()->impl().Queue(*data_);
}

void RigidBody::Sleep() {
  if (!data_) return;
  // Bullet keeps a sleeping body's velocities, so they are cleared first; otherwise it would
  // resume its old motion when woken.
  data_->rb->setLinearVelocity(btVector3(0, 0, 0));
  data_->rb->setAngularVelocity(btVector3(0, 0, 0));
  data_->rb->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::AddForce(common::Vector3 force, ForceMode mode) {
  if (Refuse("force", force)) return;
  ApplyFieldChanges();
  if (!data_ || data_->params.kinematic) return;
  btRigidBody& rb = *data_->rb;
  rb.activate(true);
  btVector3 f = ToBt(force);
  switch (mode) {
    // Forces are cleared after every step, so a continuous force acts in the next step only.
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying first cancels it out: an acceleration of
    // 3 on a mass of 4 becomes a force of 12 and still gives 3.
    case ForceMode::Acceleration: rb.applyCentralForce(f * data_->params.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
  }
}

void RigidBody::AddTorque(common::Vector3 torque, ForceMode mode) {
  if (Refuse("torque", torque)) return;
  ApplyFieldChanges();
  if (!data_ || data_->params.kinematic) return;
  btRigidBody& rb = *data_->rb;
  rb.activate(true);
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    // The inertia is stored per body axis, so the torque is turned into body space, scaled there
    // and turned back; the transpose of a rotation is its inverse. With inertia (1, 2, 4) and no
    // rotation, a request of (0, 3, 0) applies a torque of (0, 6, 0).
    case ForceMode::Acceleration: {
      btVector3 inertia = rb.getLocalInertia();
      btVector3 local = rb.getWorldTransform().getBasis().transpose() * t;
      rb.applyTorque(rb.getWorldTransform().getBasis() * (local * inertia));
      break;
    }
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
  }
}

void RigidBody::AddForceAtPosition(common::Vector3 force, common::Vector3 worldPoint, ForceMode mode) {
  if (Refuse("force", force) || Refuse("force position", worldPoint) || !data_ || data_->params.kinematic) return;
  btRigidBody& rb = *data_->rb;
  btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
  AddForce(force, mode);
  common::Vector3 torque = FromBt(rel.cross(ToBt(force)));
  // The mass-independent modes are turned into a real impulse or torque, so that the body's
  // inertia decides the spin. With mass 2, an arm of (1, 0, 0) and a velocity change of (0, 3, 0),
  // the cross product (0, 0, 3) becomes an angular impulse of (0, 0, 6). The mass is read after
  // AddForce, which has applied any edited fields.
  if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) torque = torque * data_->params.mass;
  AddTorque(torque, mode == ForceMode::VelocityChange ? ForceMode::Impulse
                    : mode == ForceMode::Acceleration ? ForceMode::Force
                                                      : mode);
}

void RigidBody::AddExplosionForce(float strength, common::Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (Refuse("explosion centre", centre)) return;
  if (!std::isfinite(strength) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    log().Warning("RigidBody on '" + object().name() + "' refused a non-finite explosion");
    return;
  }
  ApplyFieldChanges();
  if (!data_ || data_->params.kinematic) return;
  // Lowering the centre tilts the push upwards. Distance and falloff are measured from this
  // lowered point too, so a large modifier can put a nearby body out of range.
  common::Vector3 from = centre - common::Vector3::Up() * upwardsModifier;
  common::Vector3 offset = position() - from;
  float distance = offset.Magnitude();
  float falloff = 1.0f;
  // Strength fades linearly to nothing at the radius: at distance 4 of 10 the falloff is 0.6, so a
  // strength of 50 pushes with 30. A radius of zero or less means no limit and no fading.
  if (radius > 0.0f) {
    if (distance > radius) return;
    falloff = 1.0f - distance / radius;
  }
  // A body right at the centre has no usable direction and would divide by almost zero, so it is
  // pushed straight up.
  common::Vector3 dir = distance > 1e-5f ? offset / distance : common::Vector3::Up();
  AddForce(dir * (strength * falloff), mode);
}

// --- FixedJoint ------------------------------------------------------------------

void FixedJoint::OnEnable() {
  // A broken joint stays broken: enabling it again does not bring it back.
  if (broken_) return;
  if (PhysicsWorld* w = FindWorld(*this)) w->impl().AddJoint(*this);
}

void FixedJoint::OnDisable() {
  if (data_)
    if (PhysicsWorld* w = runtime().Service<PhysicsWorld>()) w->impl().RemoveJoint(*this);
}

void FixedJoint::SetConnectedBody(RigidBody* body) {
  connectedBody = body;
  // Rebuilt with the poses of now at the next step.
}

// --- CharacterMover --------------------------------------------------------------

common::Vector3 CharacterMover::Move(common::Vector3 velocity) {
  if (!velocity.IsFinite()) {
    log().Warning("CharacterMover on '" + object().name() + "' refused a non-finite velocity " +
                  common::FormatVector(velocity.x, velocity.y, velocity.z, 2));
    return {};
  }
  float dt = runtime().time().deltaTime();
  // Stops a zero frame time before the divisions by dt below; the negated test also catches NaN.
  // The grounded state and the fall speed stay as they were.
  if (!(dt > 0.0f)) return {};
  PhysicsWorld* w = runtime().Service<PhysicsWorld>();
  float g = w ? w->gravity().y : -9.81f;
  // With gravity at -9.81 and a frame of 0.02 s, each airborne frame adds about -0.196. While
  // standing nothing is added, so no speed builds up to be released at a ledge.
  if (!grounded_ || fallSpeed_ > 0.0f) fallSpeed_ += g * dt;
  // On the ground a small push down keeps the feet on slopes and steps down.
  float vertical = grounded_ && fallSpeed_ <= 0.0f ? -std::max(skinWidth * 2.0f, 0.05f) / dt : fallSpeed_;
  // The grounded push was divided by dt and is multiplied by it here, so it is a fixed distance at
  // any frame rate: the default skin of 0.02 gives max(0.04, 0.05), or 0.05 units down.
  common::Vector3 disp = (velocity + common::Vector3::Up() * vertical) * dt;
  bool grounded = false, ceiling = false;
  common::Vector3 moved = w && inWorld() ? w->impl().MoveMover(*this, disp, grounded, ceiling) : disp;
  // With no world to sweep against, the object moves the full distance and ends up ungrounded, so
  // it keeps gathering fall speed on later calls.
  if (!w || !inWorld()) transform().SetPosition(transform().position() + disp);
  grounded_ = grounded;
  // Landing ends a fall and a ceiling ends a rise; otherwise the old speed would carry into the
  // following frames.
  if (grounded_ && fallSpeed_ < 0.0f) fallSpeed_ = 0.0f;
  if (ceiling && fallSpeed_ > 0.0f) fallSpeed_ = 0.0f;
  // Taken from the distance really covered, so sliding and blocked motion show in it, as does the
  // vertical part.
  velocity_ = moved / dt;
  return moved;
}

common::Vector3 CharacterMover::MoveBy(common::Vector3 displacement) {
  if (!displacement.IsFinite()) {
    log().Warning("CharacterMover on '" + object().name() + "' refused a non-finite move");
    return {};
  }
  PhysicsWorld* w = runtime().Service<PhysicsWorld>();
  if (!w || !inWorld()) {
    transform().SetPosition(transform().position() + displacement);
    return displacement;
  }
  bool grounded = false, ceiling = false;
  common::Vector3 moved = w->impl().MoveMover(*this, displacement, grounded, ceiling);
  // The next Move starts from this grounded state. The fall speed and the reported velocity are
  // left alone, so a fall in progress goes on afterwards.
  grounded_ = grounded;
  return moved;
}

// --- registry --------------------------------------------------------------------

void RegisterPhysicsTypes(TypeRegistry& registry) {
  // Only concrete types are registered. Collider is abstract, and its fields reach the shapes
  // through Inherit in their Describe functions.
  registry.Register<RigidBody>("RigidBody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<FixedJoint>("FixedJoint");
  registry.Register<CharacterMover>("CharacterMover");
  registry.Register<PhysicsStepping>("PhysicsStepping");
}

}  // namespace engine::physics
