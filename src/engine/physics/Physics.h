#pragma once
// Everything of the physics layer in one include.
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {
class TypeRegistry;
}

namespace engine::physics {

// RigidBody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, FixedJoint,
// CharacterMover, PhysicsStepping.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace engine::physics
