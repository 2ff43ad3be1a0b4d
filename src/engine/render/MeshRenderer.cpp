/*
 * Enters mesh renderers with the runtime's renderer while they are enabled, and works out what
 * each one draws: its material, its mesh and its world box. The material counts as shared until
 * material() copies it or SetMaterial() hands one over, and ownsMaterial_ records which case
 * holds. bounds() goes through the virtual drawnMesh(), so a subclass holding its own mesh gets a
 * matching box without overriding it.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"

namespace engine::render {

using common::Vector3;

void MeshRenderer::Describe(engine::TypeBuilder<MeshRenderer>& t) {
  t.Field("material", &MeshRenderer::material_)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() { RendererOf(runtime()).Add(this); }
void MeshRenderer::OnDisable() { RendererOf(runtime()).Remove(this); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  // Clearing the flag makes the next material() call copy again, so `m` is not changed through
  // this renderer by accident.
  ownsMaterial_ = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (!ownsMaterial_) {
    // With no material set, the copy starts from a default-built one, so callers get a non-null
    // result.
    auto copy = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    copy->name = (material_ ? material_->name : std::string("Default")) + " (Instance)";
    material_ = std::move(copy);
    ownsMaterial_ = true;
  }
  return material_;
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownsMaterial_ = true;
}

std::shared_ptr<Mesh> MeshRenderer::drawnMesh() const {
  // The lookup repeats while the handle is empty, so a filter added later is still found.
  if (!filter_) filter_ = object().GetComponent<MeshFilter>();
  return filter_ ? filter_->mesh : nullptr;
}

common::Bounds MeshRenderer::bounds() const {
  std::shared_ptr<Mesh> mesh = drawnMesh();
  const Transform& t = transform();
  if (!mesh) return {t.position(), {}};
  const common::Bounds& local = mesh->bounds();
  common::Matrix4 m = t.localToWorldMatrix();
  // The box's centre goes through the matrix; each world half-extent sums the absolute
  // contributions of the three local half-extents.
  Vector3 c = m.MultiplyPoint3x4(local.center);
  Vector3 e{};
  for (int row = 0; row < 3; ++row) {
    float s = 0.0f;
    // Matrix elements are indexed column first. Half-extents of 1 turned 45 degrees about y give x
    // = 0.707 + 0.707 = 1.414.
    for (int col = 0; col < 3; ++col) s += std::fabs(m.m[col][row]) * local.extents[col];
    (row == 0 ? e.x : (row == 1 ? e.y : e.z)) = s;
  }
  return {c, e};
}

void SkinnedMeshRenderer::Describe(engine::TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Inherit<MeshRenderer>().Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::drawnMesh() const { return sharedMesh; }

}  // namespace engine::render
