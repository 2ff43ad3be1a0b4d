#pragma once
// Mesh filters hold a mesh; mesh renderers draw their object's mesh filter with a material.
//
// material() vs sharedMaterial(): a renderer draws with one material object that may be shared
// with other renderers. material() gives this renderer its own copy the first time it is called
// (later calls return that copy), so a change through it shows on this renderer only.
// sharedMaterial() returns the material as it is, and a change through it shows on every
// renderer that shares it. SetMaterial(m) draws with `m` itself and counts it as this
// renderer's own (no copy is made later).
#include <memory>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine::render {

class MeshFilter : public engine::Component {
 public:
  std::shared_ptr<Mesh> mesh;

  static void Describe(engine::TypeBuilder<MeshFilter>& t) { t.Field("mesh", &MeshFilter::mesh); }
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh; }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

class MeshRenderer : public engine::Component {
 public:
  bool castShadows = true;
  bool receiveShadows = true;

  static void Describe(engine::TypeBuilder<MeshRenderer>& t);
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own material; made as a copy of the shared one on first call.
  std::shared_ptr<Material> material();
  void SetMaterial(std::shared_ptr<Material> m);
  bool hasOwnMaterial() const { return ownsMaterial_; }

  // The mesh drawn: the mesh filter's (a skinned renderer holds its own).
  virtual std::shared_ptr<Mesh> drawnMesh() const;
  // World-space box around the drawn mesh (its local bounds through the object's transform).
  common::Bounds bounds() const;
  bool isVisible() const { return isActiveAndEnabled() && drawnMesh() != nullptr; }

  // Renderer bookkeeping.
  int registryIndex = -1;

 protected:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  mutable engine::Handle<MeshFilter> filter_;
};

// Draws like a mesh renderer (no bones yet), with its mesh held here.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;

  static void Describe(engine::TypeBuilder<SkinnedMeshRenderer>& t);
  std::shared_ptr<Mesh> drawnMesh() const override;
};

}  // namespace engine::render
