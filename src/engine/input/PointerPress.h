#pragma once
// The game's small press tests, for components in any subsystem: "pressed" is true only in the
// frame in which the button went down, "held" in every frame while it is down. The primary
// pointer button is the left mouse button, or the first finger on a touch screen. A runtime
// without input reads as nothing pressed.
namespace engine {
class Runtime;
}

namespace engine::input {

bool PrimaryPointerPressed(const Runtime& rt);
bool PrimaryPointerHeld(const Runtime& rt);
bool PrimaryPointerReleased(const Runtime& rt);

}  // namespace engine::input
