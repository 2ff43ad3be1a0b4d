#include "destruction/FragmentSplit.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace destruction {

using engine::physics::RigidBody;

engine::physics::RigidBody* FragmentSplit::Body() {
  if (!body_) body_ = GetComponent<RigidBody>();
  return body_.get();
}

void FragmentSplit::OnCreate() {
  if (RigidBody* body = Body()) body->SetKinematic(true);
}

void FragmentSplit::OnFrame() {
  if (broken) StartRoutine(Wait());
  else Checking();
}

void FragmentSplit::OnContactBegin(const engine::physics::Collision& collision) {
  if (collision.relativeSpeed < kReleaseSpeed) return;
  if (fragmentLayer_ == -2) fragmentLayer_ = runtime().layers().NameToLayer("Fragment");
  if (fragmentLayer_ >= 0 && collision.object && collision.object->layer() == fragmentLayer_) return;
  // Loose, not broken: fading waits for the support check to find a free body behind.
  if (RigidBody* body = Body()) body->SetKinematic(false);
}

engine::Routine FragmentSplit::Wait() {
  co_await engine::WaitSeconds{kFadeDelay};
  DestroyObjectTime();
}

void FragmentSplit::Checking() {
  if (!world_) world_ = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world_) return;
  // Only a free body behind releases a piece; while the world holds none, the ray could only
  // find reasons to stay. Held pieces of a wall gone still cast nothing.
  if (world_->freeBodyCount() == 0 && !rayEveryCheck_) return;
  const engine::Transform& t = transform();
  engine::physics::RaycastHit hit;
  if (!world_->Raycast(t.position(), -t.forward(), hit)) return;
  if (!hit.body || hit.body->isKinematic) return;
  if (RigidBody* body = Body()) body->SetKinematic(false);
  broken = true;
}

void FragmentSplit::DestroyObjectTime() {
  // The first read gives the piece its own material, so pieces fade one by one. Without a
  // renderer the colour stays as it was (clear), and the piece is removed on time all the same.
  auto* renderer = GetComponent<engine::render::MeshRenderer>();
  std::shared_ptr<engine::render::Material> material = renderer ? renderer->material() : nullptr;
  if (material) _color = material->colour();
  if (_color.a > kNearlyTransparent) {
    _color.a -= step / 1000.0f;
    if (material) material->SetColour(_color);
  } else {
    runtime().Destroy(&object(), kRemoveDelay);
  }
}

void FragmentSplit::DestroyRigidbody() {
  if (RigidBody* body = Body()) runtime().Destroy(body);
}

void FragmentSplit::DestroyMeshCollider() {
  if (auto* collider = GetComponent<engine::physics::MeshCollider>()) runtime().Destroy(collider);
}

}  // namespace destruction
