#pragma once
// Locks the screen to landscape, turned counter-clockwise from portrait.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace weapons {

class Example : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Example>&) {}
  void OnCreate() override;
};

}  // namespace weapons
