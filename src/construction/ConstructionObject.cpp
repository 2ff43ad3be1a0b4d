#include "construction/ConstructionObject.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

namespace construction {

void ConstructionObject::SetObjectTransparent(common::Colour color,
                                              const std::shared_ptr<engine::render::Material>& material) {
  const common::Colour tint{color.r, color.g, color.b, 0.5f};
  for (auto* r : object().GetComponentsInChildren<engine::render::MeshRenderer>()) {
    if (material) {
      material->SetColour(tint);
      r->SetSharedMaterial(material);
    } else {
      // Without the scene's see-through material each mesh keeps its own, tinted, so the ghost
      // still tells the player where it may stand.
      r->material()->SetColour(tint);
    }
  }
}

}  // namespace construction
