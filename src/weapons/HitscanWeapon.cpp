/*
 * Turns one ray along the camera's forward axis into a push and a bullet hole, and reads, writes
 * and copies the group records that choose the hole. Both input paths end in Shoot, which casts
 * the ray, pushes the struck body, asks GroupFor for a group and lets that group's pool place the
 * hole.
 */
#include "weapons/HitscanWeapon.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "weapons/ThrowObject.h"
#include "weapons/WeaponRefs.h"

namespace engine {

using weapons::SmartBulletHoleGroup;

// Fills a local group and moves it into v only at the end, so a failed read leaves v as it was. A
// key that is absent keeps its default, while an unknown key fails the read.
bool FieldTraits<SmartBulletHoleGroup>::Read(const Json& j, SmartBulletHoleGroup& v, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail(std::string("expected a bullet-hole group object, got ") + detail::JsonKind(j));
  static const char* kKeys[] = {"tag", "material", "physicMaterial", "bulletHole"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) return ctx.Fail("unknown key \"" + it.key() + "\" in a bullet-hole group");
  }
  SmartBulletHoleGroup g;
  const std::string base = ctx.path;
  // The path is restored only on success: after a failure it still ends in the key at fault, such
  // as "/material".
  auto field = [&](const char* key, auto& member) {
    if (!j.contains(key)) return true;
    ctx.path = base + "/" + key;
    bool ok = FieldTraits<std::decay_t<decltype(member)>>::Read(j[key], member, ctx);
    if (ok) ctx.path = base;
    return ok;
  };
  if (!field("tag", g.tag) || !field("material", g.material) || !field("physicMaterial", g.physicMaterial) ||
      !field("bulletHole", g.bulletHole))
    return false;
  v = std::move(g);
  return true;
}

Json FieldTraits<SmartBulletHoleGroup>::Write(const SmartBulletHoleGroup& v, WriteContext& w) {
  Json j = Json::object();
  j["tag"] = v.tag;
  j["material"] = FieldTraits<std::shared_ptr<render::Material>>::Write(v.material, w);
  j["physicMaterial"] = FieldTraits<std::shared_ptr<physics::PhysicsMaterial>>::Write(v.physicMaterial, w);
  j["bulletHole"] = FieldTraits<Handle<render::BulletHolePool>>::Write(v.bulletHole, w);
  return j;
}

// Both materials stay shared with the source group; only the pool handle goes through the clone
// map.
void FieldTraits<SmartBulletHoleGroup>::Copy(const SmartBulletHoleGroup& src, SmartBulletHoleGroup& dst,
                                             const CloneMap& map) {
  dst.tag = src.tag;
  dst.material = src.material;
  dst.physicMaterial = src.physicMaterial;
  FieldTraits<Handle<render::BulletHolePool>>::Copy(src.bulletHole, dst.bulletHole, map);
}

}  // namespace engine

namespace weapons {

namespace {

// Ordered from weakest to strongest. GroupFor compares these values with >, so reordering them
// changes which group wins.
enum class Fit { None, Everything, Tag, Material, PhysicMaterial };

Fit FitOf(const SmartBulletHoleGroup& g, const engine::physics::RaycastHit& hit) {
  const engine::SceneObject& surface = hit.collider->object();
  if (g.physicMaterial && hit.collider->material == g.physicMaterial) return Fit::PhysicMaterial;
  if (g.material) {
    auto* r = surface.GetComponent<engine::render::MeshRenderer>();
    // The same path also counts as the same material, which covers a second instance. The empty
    // test keeps two materials without a path from matching each other.
    if (r && r->sharedMaterial() &&
        (r->sharedMaterial() == g.material || (!g.material->path.empty() && r->sharedMaterial()->path == g.material->path)))
      return Fit::Material;
  }
  // Tags count only for groups that name no material of either kind: a group with a brick material
  // and the tag "Everything" does not fit a wooden wall.
  if (!g.material && !g.physicMaterial) {
    if (g.tag == "Everything") return Fit::Everything;
    if (surface.CompareTag(g.tag)) return Fit::Tag;
  }
  return Fit::None;
}

}  // namespace

// The result points into bulletHoleGroups, so it is valid only until that vector changes.
const SmartBulletHoleGroup* HitscanWeapon::GroupFor(const engine::physics::RaycastHit& hit) const {
  if (!hit.collider) return nullptr;
  // A fit of any strength is enough here: an exception tagged "Everything" with no materials
  // blocks every hole.
  for (const SmartBulletHoleGroup& e : bulletHoleExceptions)
    if (FitOf(e, hit) != Fit::None) return nullptr;
  const SmartBulletHoleGroup* best = nullptr;
  Fit bestFit = Fit::None;
  // Earlier groups win ties: list the groups in the order they should be tried.
  for (const SmartBulletHoleGroup& g : bulletHoleGroups) {
    const Fit f = FitOf(g, hit);
    // If the first group fits by tag and the next two by material, the second wins: Material beats
    // Tag, and the third only equals it.
    if (f > bestFit) {
      best = &g;
      bestFit = f;
    }
  }
  return best;
}

void HitscanWeapon::OnFrame() {
  if (!fireOnButton) return;
  auto* input = runtime().Service<engine::input::Input>();
  if (input && input->ButtonPressed("Fire1")) Shoot();
}

void HitscanWeapon::Fire() {
  if (PrimaryPointerPressed(runtime())) Shoot();
}

engine::SceneObject* HitscanWeapon::Shoot() {
  if (!Require(*this, cam, "cam")) return nullptr;
  auto* world = runtime().Service<engine::physics::PhysicsWorld>();
  if (!world) return nullptr;
  const engine::Transform& view = cam->transform();
  engine::physics::RaycastHit hit;
  if (!world->Raycast(view.position(), view.forward(), hit, range, common::LayerMask::DefaultQuery(),
                      engine::physics::TriggerQuery::Ignore))
    return nullptr;
  // Done before the group is looked up, so a surface that gets no hole is still pushed.
  if (hit.body && !hit.body->isKinematic)
    hit.body->AddForceAtPosition(view.forward() * impactForce, hit.point, engine::physics::ForceMode::Impulse);
  const SmartBulletHoleGroup* g = GroupFor(hit);
  if (!g) return nullptr;
  if (!g->bulletHole) {
    log().Error("HitscanWeapon on \"" + object().name() + "\": the group for tag \"" + g->tag + "\" has no bulletHole");
    return nullptr;
  }
  return g->bulletHole->Place(hit.point, hit.normal, hit.object);
}

}  // namespace weapons
