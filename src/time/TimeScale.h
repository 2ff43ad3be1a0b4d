#pragma once
// Each press of the virtual button "Mouse0" toggles between normal speed and 0.7, with the
// physics step at the new scale times 0.02 s. Any scale other than exactly 1 (another
// component's) counts as "not normal" and goes back to 1.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace timecontrol {

class TimeScale : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TimeScale>&) {}

  void OnFrame() override;
};

}  // namespace timecontrol
