#pragma once
// A pool of bullet-hole decals: small quads laid flat on a surface, a hair out of it. All
// decals of a pool share one mesh and one material, so the renderer draws them as one instanced
// batch however many there are. When the pool is full, the oldest decal is taken for the next
// hole. A decal follows the object it was placed on and goes with it when that is removed.
#include <deque>
#include <memory>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace engine::render {

class BulletHolePool : public engine::Component {
 public:
  std::shared_ptr<Material> material;
  float size = 0.25f;    // edge of the square decal, in units
  int capacity = 64;     // holes kept at once
  float offset = 0.01f;  // off the surface, against z-fighting

  static void Describe(TypeBuilder<BulletHolePool>& t) {
    t.Field("material", &BulletHolePool::material)
        .Field("size", &BulletHolePool::size)
        .Field("capacity", &BulletHolePool::capacity)
        .Field("offset", &BulletHolePool::offset);
  }

  // Places a hole at `point` facing out along `normal`; `surface` (may be null) carries it.
  SceneObject* Place(common::Vector3 point, common::Vector3 normal, SceneObject* surface);
  // Decals alive now, oldest first.
  int liveCount() const;

 private:
  SceneObject* Fresh();
  std::deque<Handle<SceneObject>> decals_;
};

}  // namespace engine::render
