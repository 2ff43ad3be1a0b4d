#pragma once
// Pointer events of the retained UI. A component that wants them derives from PointerHandler as
// well as from Component; the event system finds the object under the pointer and walks up from
// it to the first object with a handler, which then gets every event of that press.
#include "common/Vector.h"

namespace engine::ui {

struct PointerEventData {
  // -1 for the mouse; touches count from 0 in their input order.
  int pointerId = -1;
  // Screen pixels with the origin at the bottom left, like every input position.
  common::Vector2 position;
  common::Vector2 pressPosition;
  common::Vector2 delta;
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& /*e*/) {}
  // The press that began on this object ended, wherever the pointer is now.
  virtual void OnPointerUp(const PointerEventData& /*e*/) {}
  // The press ended over the object it began on.
  virtual void OnPointerClick(const PointerEventData& /*e*/) {}
  // The pointer moved while pressed.
  virtual void OnDrag(const PointerEventData& /*e*/) {}
};

}  // namespace engine::ui
