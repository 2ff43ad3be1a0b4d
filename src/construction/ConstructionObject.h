#pragma once
// Marks a template as buildable and names the tag a surface must carry for it to stand there.
// The ghost and every built copy carry it too, as clones of the template.
#include <memory>
#include <string>

#include "common/Colour.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"

namespace construction {

class ConstructionObject : public engine::Component {
 public:
  std::string ConstructionAreaTagName;

  static void Describe(engine::TypeBuilder<ConstructionObject>& t) {
    t.Field("ConstructionAreaTagName", &ConstructionObject::ConstructionAreaTagName);
  }

  // Draws every mesh of the object (and of its active children) with `material` tinted `color`
  // at half alpha. The material is shared, so the last tint set shows on all of them.
  void SetObjectTransparent(common::Colour color, const std::shared_ptr<engine::render::Material>& material);
};

}  // namespace construction
