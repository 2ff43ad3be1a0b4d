/*
 * Polls the input service in its frame step and fires `onPress`; without that service or a key it
 * stays idle.
 */
#include "destruction/KeyShortcut.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace destruction {

void KeyShortcut::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (input && !key.empty() && input->KeyPressed(key)) onPress.Invoke(&log());
}

}  // namespace destruction
