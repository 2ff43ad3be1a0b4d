#pragma once
// Feeds an explosion sphere's centre and size to its own copy of the explosion material every
// frame, so that each blast grows on its own.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace weapons {

class ExplosionMat : public engine::Component {
 public:
  std::shared_ptr<engine::render::Texture> ramp;

  static void Describe(engine::TypeBuilder<ExplosionMat>& t) { t.Field("ramp", &ExplosionMat::ramp); }

  void OnCreate() override;
  void OnFrame() override;

  bool updating() const { return doUpdate; }

 private:
  bool doUpdate = false;
};

}  // namespace weapons
