/*
 * Stores each pose relative to the parent and works out world values on demand. Pose setters write
 * only local fields, converting world input through the parent, then call MarkDirty to flag the
 * whole subtree. position, rotation and lossyScale refresh the cached world pose through
 * UpdateWorld, while the point, vector and matrix conversions walk up the parent chain using local
 * values. Parent and child links are plain pointers that SetParent keeps in step on both sides.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

using common::Quaternion;
using common::Vector3;

namespace {
// An axis with zero scale cannot be undone, so it gives 0 instead of infinity or NaN.
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}
}  // namespace

void Transform::MarkDirty() {
  // Children are usually few; a dirty subtree stays dirty until someone reads it.
  ++version_;
  worldDirty_ = true;
  // The flag is set first, so an observer that reads the pose from this call gets the new one.
  if (observer_) observer_->OnTransformMoved(*this);
  for (Transform* c : children_) c->MarkDirty();
}

void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    // Rotation and scale come from the parent's getters, which refresh the parent first. With a
    // parent scale of 2 and a local scale of 3, the world scale is 6.
    worldPosition_ = parent_->TransformPoint(localPosition_);
    worldRotation_ = parent_->rotation() * localRotation_;
    worldScale_ = Vector3::Scale(parent_->lossyScale(), localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.Normalized();
  MarkDirty();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkDirty();
}

void Transform::SetRotation(Quaternion q) {
  // Undoing the parent's rotation first means that parent * local gives q again.
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  MarkDirty();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  // The order is scale, rotate, move, then the parent. Unrotated at (1,0,0) with scale 2, the
  // point (1,0,0) becomes (3,0,0).
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  // Undoes TransformPoint in reverse order, so the outermost ancestor comes off first.
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(localScale_, v);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  return SafeDivide(localRotation_.Inverse() * inParent, localScale_);
}

common::Matrix4 Transform::localToWorldMatrix() const {
  common::Matrix4 local = common::Matrix4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  // A target closer than about a millionth of a unit gives no usable direction; the rotation
  // stays.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion q = Quaternion::Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) SetLocalRotation(localRotation_ * q);
  else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  Vector3 p = point + q * (position() - point);
  SetPositionAndRotation(p, q * rotation());
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) SetPosition(position() + TransformDirection(delta));
  else SetPosition(position() + delta);
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return true;
  // IsChildOf also counts the transform itself, so this refuses itself as well as its descendants.
  if (newParent && newParent->IsChildOf(*this)) return false;
  // Read before relinking, because a stale cache would otherwise be rebuilt from the new parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * wr : wr).Normalized();
    // A world scale of 6 under a parent of 2 becomes a local scale of 3.
    localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
  }
  MarkDirty();
  owner_->runtime().NoteHierarchyChange();
  owner_->OnParentChanged();
  return true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->object().name() == name) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // The size no longer counts this transform: among three children, index 5 becomes 2, the last
  // place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  owner_->runtime().NoteHierarchyChange();
}

// Each SetParent call removes the child from children_, which is what ends the loop.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

}  // namespace engine
