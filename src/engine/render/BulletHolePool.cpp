/*
 * Places decals through a queue of handles kept in the order of placement. A call to Place drops
 * the dead handles, takes the front decal if the queue is full or creates one if not, poses it and
 * puts it at the back.
 */
#include "engine/render/BulletHolePool.h"

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine::render {

using common::Quaternion;
using common::Vector3;

namespace {
const std::shared_ptr<Mesh>& DecalQuad() {
  static const std::shared_ptr<Mesh> quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
  return quad;
}
}  // namespace

// Handles whose object is gone stay queued until the next Place, so the queue can be longer than
// this count.
int BulletHolePool::liveCount() const {
  return static_cast<int>(std::count_if(decals_.begin(), decals_.end(), [](const auto& h) { return bool(h); }));
}

SceneObject* BulletHolePool::Fresh() {
  SceneObject* d = runtime().CreateObject("Bullet hole");
  d->AddComponent<MeshFilter>()->SetMesh(DecalQuad());
  auto* r = d->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(material);
  r->castShadows = false;
  return d;
}

SceneObject* BulletHolePool::Place(Vector3 point, Vector3 normal, SceneObject* surface) {
  if (!point.IsFinite() || !normal.IsFinite() || normal.Magnitude() < 1e-6f) {
    log().Warning("BulletHolePool on \"" + object().name() + "\": a hole at a non-finite point or normal is refused");
    return nullptr;
  }
  // Holes that went with their surface leave the queue first.
  decals_.erase(std::remove_if(decals_.begin(), decals_.end(), [](const auto& h) { return !h; }), decals_.end());
  SceneObject* d = nullptr;
  // A capacity of 0 or less counts as 1, so the queue has a front whenever this branch is taken.
  if (static_cast<int>(decals_.size()) >= std::max(1, capacity)) {
    d = decals_.front().get();
    decals_.pop_front();
    // Taken off its old surface before the new scale is set, which would otherwise be relative to
    // that surface.
    d->transform().SetParent(nullptr, true);
  } else {
    d = Fresh();
  }
  const Vector3 n = normal.Normalized();
  // The quad faces its -z axis: look against the normal.
  d->transform().SetLocalScale({size, size, size});
  // The up vector must not be parallel to the view direction: on a floor, n = (0, 1, 0), Up would
  // be, so Forward replaces it.
  d->transform().SetPositionAndRotation(point + n * offset, Quaternion::LookRotation(n * -1.0f, std::fabs(n.y) > 0.99f ? Vector3::Forward() : Vector3::Up()));
  if (surface && !surface->isPrototype()) d->transform().SetParent(&surface->transform(), true);
  decals_.push_back(d);
  return d;
}

}  // namespace engine::render
