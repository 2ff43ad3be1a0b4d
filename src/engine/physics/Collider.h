#pragma once
// Collision shapes. A collider belongs to the nearest rigid body on its own object or above it
// in the hierarchy; a collider with no body above it is static (it never moves by physics but
// follows its transform when game code moves it). Sizes are in the object's local units and
// scale with the transform's world scale.
#include <cstdint>
#include <vector>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine::physics {

class RigidBody;
class PhysicsWorld;
namespace detail {
struct ColliderData;
class WorldImpl;
}  // namespace detail

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh };

// What a collider's shape is, in its object's local space before scaling.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  common::Vector3 center;
  common::Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;            // sphere, capsule
  float height = 2.0f;            // capsule, end to end
  int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
  const std::vector<common::Vector3>* points = nullptr;  // convex mesh
  bool operator==(const ShapeDesc& o) const;
};

class Collider : public Component {
 public:
  // A trigger reports what enters, stays in and leaves it, and pushes nothing.
  bool isTrigger = false;
  common::Vector3 center;
  // Friction and bounciness of this collider's surface; none: the world's settings.
  std::shared_ptr<PhysicsMaterial> material;

  static void Describe(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center).Field("material", &Collider::material);
  }

  virtual ShapeDesc shape() const = 0;

  // The body this collider belongs to (null when static or not in the world).
  RigidBody* attachedRigidbody() const;
  // World-space box around the collider as the world last saw it; centred on the object when
  // the collider is not in the world.
  common::Bounds bounds() const;
  // Makes a change of fields (size, radius, trigger flag ...) take effect now rather than at
  // the next physics step.
  void ApplyChanges();
  // Part of the physics world (enabled, and a world exists).
  bool inWorld() const { return data_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  PhysicsWorld* world() const;

 private:
  friend class detail::WorldImpl;
  detail::ColliderData* data_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  common::Vector3 size{1, 1, 1};
  static void Describe(TypeBuilder<BoxCollider>& t) {
    t.Inherit<Collider>().Field("size", &BoxCollider::size);
  }
  ShapeDesc shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(TypeBuilder<SphereCollider>& t) {
    t.Inherit<Collider>().Field("radius", &SphereCollider::radius);
  }
  ShapeDesc shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, at least twice the radius
  int direction = 1;    // 0 x, 1 y, 2 z
  static void Describe(TypeBuilder<CapsuleCollider>& t) {
    t.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
  }
  ShapeDesc shape() const override;
};

// A convex hull of points in the object's local space. The points come from `points`, or,
// when that is empty, from the mesh source the world was given (the renderer's mesh of the
// object). Non-convex meshes are not supported: the hull of their vertices is used.
class MeshCollider : public Collider {
 public:
  bool convex = true;
  std::vector<common::Vector3> points;
  static void Describe(TypeBuilder<MeshCollider>& t) {
    t.Inherit<Collider>().Field("convex", &MeshCollider::convex).Field("points", &MeshCollider::points);
  }
  ShapeDesc shape() const override;

 private:
  friend class detail::WorldImpl;
  friend class Collider;
  std::vector<common::Vector3> sourcedPoints_;  // from the world's mesh source
};

}  // namespace engine::physics
