#pragma once
// Slow motion while the primary pointer is held: a quarter of normal speed, with the physics
// step scaled alongside so the simulation keeps taking 100 steps per real second. Writes both
// values every frame it is enabled.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class SlowMotion : public engine::Component {
 public:
  bool enableSloMo = true;

  static void Describe(engine::TypeBuilder<SlowMotion>& t) { t.Field("enableSloMo", &SlowMotion::enableSloMo); }

  void OnFrame() override;
};

}  // namespace timecontrol
