/*
 * Answers each press question by fetching the runtime's Input service and asking it about pointer
 * button 0; when there is no such service the answer is false.
 */
#include "engine/input/PointerPress.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace engine::input {

bool PrimaryPointerPressed(const Runtime& rt) {
  const Input* input = rt.Service<Input>();
  return input && input->PointerPressed(0);
}

bool PrimaryPointerHeld(const Runtime& rt) {
  const Input* input = rt.Service<Input>();
  return input && input->PointerHeld(0);
}

bool PrimaryPointerReleased(const Runtime& rt) {
  const Input* input = rt.Service<Input>();
  return input && input->PointerReleased(0);
}

}  // namespace engine::input
