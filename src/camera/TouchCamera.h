#pragma once
// Moves, turns and zooms the orthographic camera on its object by touch: one finger drags the
// view; two fingers drag, turn it about the viewing axis and pinch-zoom it about the point
// midway between them, so the scene stays under the fingers. Its whole state is the memory of
// the previous frame's touches; a frame that adds or lifts a finger only records positions.
#include <array>

#include "common/Vector.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace camera {

class TouchCamera : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<TouchCamera>&) {}

  void OnFrame() override;

  // The touches, by index, that the frame saw: what OnFrame reads from input (tests feed it too).
  void Step(const common::Vector2* touches, int count);

  const std::array<common::OptionalPoint2, 2>& previousTouches() const { return oldTouchPositions; }
  common::Vector2 previousTouchVector() const { return oldTouchVector; }
  float previousTouchDistance() const { return oldTouchDistance; }

 private:
  void MoveByLocal(common::Vector2 by);

  std::array<common::OptionalPoint2, 2> oldTouchPositions{};
  common::Vector2 oldTouchVector;
  float oldTouchDistance = 0.0f;
};

}  // namespace camera
