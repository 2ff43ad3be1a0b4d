#pragma once
// Which bullet holes a kind of surface gets: a record tying a tag, a material or a physics
// material to a pool of decals. Hitscan weapons keep lists of them. In scene files a group is
// {"tag": "Everything", "material": null, "physicMaterial": null, "bulletHole": null}, keys
// optional.
#include <memory>
#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/BulletHolePool.h"
#include "engine/render/Material.h"

namespace weapons {

struct SmartBulletHoleGroup {
  std::string tag = "Everything";
  std::shared_ptr<engine::render::Material> material;
  std::shared_ptr<engine::physics::PhysicsMaterial> physicMaterial;
  engine::Handle<engine::render::BulletHolePool> bulletHole;

  SmartBulletHoleGroup() = default;
  SmartBulletHoleGroup(std::string t, std::shared_ptr<engine::render::Material> m,
                       std::shared_ptr<engine::physics::PhysicsMaterial> pm, engine::Handle<engine::render::BulletHolePool> pool)
      : tag(std::move(t)), material(std::move(m)), physicMaterial(std::move(pm)), bulletHole(std::move(pool)) {}
};

}  // namespace weapons

namespace engine {

template <>
struct FieldTraits<weapons::SmartBulletHoleGroup> {
  static const char* Name() { return "bullet-hole group"; }
  static bool Read(const Json& j, weapons::SmartBulletHoleGroup& v, ReadContext& ctx);
  static Json Write(const weapons::SmartBulletHoleGroup& v, WriteContext& w);
  static void Copy(const weapons::SmartBulletHoleGroup& src, weapons::SmartBulletHoleGroup& dst, const CloneMap& map);
};

}  // namespace engine
