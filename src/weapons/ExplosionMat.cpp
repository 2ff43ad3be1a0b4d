/*
 * Gives the renderer a private material at creation, then writes the object's position and size
 * into it each frame. Updates start only if that setup succeeded.
 */
#include "weapons/ExplosionMat.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "weapons/WeaponRefs.h"

namespace weapons {

void ExplosionMat::OnCreate() {
  auto* renderer = GetComponent<engine::render::MeshRenderer>();
  if (!Require(*this, renderer, "renderer") || !Require(*this, renderer->sharedMaterial(), "material")) return;
  // Without this copy, every renderer sharing the material would show the last sphere written.
  auto own = std::make_shared<engine::render::Material>(*renderer->sharedMaterial());
  own->SetTexture("_RampTex", ramp);
  renderer->SetSharedMaterial(own);
  doUpdate = true;
}

void ExplosionMat::OnFrame() {
  if (!doUpdate) return;
  auto* renderer = GetComponent<engine::render::MeshRenderer>();
  if (!renderer || !renderer->sharedMaterial()) return;
  const common::Vector3 p = transform().position();
  const common::Vector3 s = transform().lossyScale();
  renderer->sharedMaterial()->SetVector("_SpherePos", {p.x, p.y, p.z, 0.0f});
  // The smallest axis counts: scale (10, 12, 14) gives 10 * 0.5 - 2 = 3, and a scale below 4 gives
  // a negative radius.
  renderer->sharedMaterial()->SetFloat("_Radius", std::min({s.x, s.y, s.z}) * 0.5f - 2.0f);
}

}  // namespace weapons
