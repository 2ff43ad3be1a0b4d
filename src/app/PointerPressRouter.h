#pragma once
// Turns a press of the primary pointer button into the press-on-collider event: the main
// camera's ray through the pointer, and OnPointerPress on what it hits first. A press that lands
// on a UI control belongs to the control, not to the world behind it.
#include "engine/core/EngineService.h"

namespace engine {
class Runtime;
}

namespace app {

class PointerPressRouter : public engine::EngineService {
 public:
  explicit PointerPressRouter(engine::Runtime& rt) : rt_(rt) {}
  void OnFrameBegin() override;

 private:
  engine::Runtime& rt_;
};

}  // namespace app
