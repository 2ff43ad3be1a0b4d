#pragma once
// Position, rotation and scale of a scene object relative to its parent, with ordered children.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/Matrix4.h"
#include "common/Quaternion.h"
#include "common/Vector.h"

namespace engine {

class SceneObject;
class Transform;

enum class Space { Self, World };

// Told whenever a watched transform's world pose may have changed (its own change or an
// ancestor's). A service that mirrors many poses (the physics world) watches the objects it
// mirrors, so that it looks only at what was moved instead of at every object each step.
class TransformObserver {
 public:
  virtual void OnTransformMoved(Transform& moved) = 0;

 protected:
  ~TransformObserver() = default;
};

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& object() const { return *owner_; }

  // Local values, relative to the parent.
  common::Vector3 localPosition() const { return localPosition_; }
  common::Quaternion localRotation() const { return localRotation_; }
  common::Vector3 localScale() const { return localScale_; }
  common::Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(common::Vector3 p);
  void SetLocalRotation(common::Quaternion q);
  void SetLocalScale(common::Vector3 s);
  void SetLocalEulerAngles(common::Vector3 deg) { SetLocalRotation(common::Quaternion::Euler(deg)); }

  // World values.
  common::Vector3 position() const;
  common::Quaternion rotation() const;
  common::Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  // Scale ignoring any shear from rotated, non-uniformly scaled parents.
  common::Vector3 lossyScale() const;
  void SetPosition(common::Vector3 p);
  void SetRotation(common::Quaternion q);
  void SetEulerAngles(common::Vector3 deg) { SetRotation(common::Quaternion::Euler(deg)); }
  void SetPositionAndRotation(common::Vector3 p, common::Quaternion q);

  common::Vector3 forward() const { return rotation() * common::Vector3::Forward(); }
  common::Vector3 right() const { return rotation() * common::Vector3::Right(); }
  common::Vector3 up() const { return rotation() * common::Vector3::Up(); }
  void SetForward(common::Vector3 f) { SetRotation(common::Quaternion::LookRotation(f)); }

  common::Vector3 TransformPoint(common::Vector3 p) const;
  common::Vector3 InverseTransformPoint(common::Vector3 p) const;
  common::Vector3 TransformDirection(common::Vector3 d) const { return rotation() * d; }
  common::Vector3 InverseTransformDirection(common::Vector3 d) const { return rotation().Inverse() * d; }
  // Direction with scale applied (a vector, not a point).
  common::Vector3 TransformVector(common::Vector3 v) const;
  common::Vector3 InverseTransformVector(common::Vector3 v) const;
  common::Matrix4 localToWorldMatrix() const;
  common::Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

  void LookAt(common::Vector3 worldPoint, common::Vector3 worldUp = common::Vector3::Up());
  void Rotate(common::Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(common::Vector3 axis, float degrees, Space space = Space::Self);
  void RotateAround(common::Vector3 point, common::Vector3 axis, float degrees);
  void Translate(common::Vector3 delta, Space space = Space::Self);

  // Hierarchy. Children keep the order in which they were attached.
  Transform* parent() const { return parent_; }
  // Keeps the world pose when worldPositionStays; refuses to make a cycle.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by object name.
  Transform* Find(std::string_view name) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;  // true for itself too
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void DetachChildren();

  // Bumped whenever the world pose of this transform may have changed (its own change or an
  // ancestor's). Services that mirror poses (physics, rendering) compare it to spot changes.
  uint64_t version() const { return version_; }

  // One observer per transform (the physics world); null stops the watch. Whoever sets it
  // clears it before it goes away.
  void SetObserver(TransformObserver* observer) { observer_ = observer; }
  TransformObserver* observer() const { return observer_; }

 private:
  friend class Runtime;
  void MarkDirty();
  void UpdateWorld() const;

  SceneObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  common::Vector3 localPosition_{};
  common::Quaternion localRotation_{};
  common::Vector3 localScale_{1, 1, 1};
  uint64_t version_ = 1;
  TransformObserver* observer_ = nullptr;

  // World pose cache, refreshed lazily.
  mutable bool worldDirty_ = true;
  mutable common::Vector3 worldPosition_{};
  mutable common::Quaternion worldRotation_{};
  mutable common::Vector3 worldScale_{1, 1, 1};
};

}  // namespace engine
