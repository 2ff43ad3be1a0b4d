#pragma once
// The builder's notifications. They are multicast callbacks: subscribers are added and removed
// by the id AddListener returns and run in subscription order, synchronously, inside the
// operation that raises them. Raising one with no subscribers does nothing.
#include <functional>

#include "engine/ui/UiEvent.h"

namespace BuildSystem {

// Placer notifications: ghost made, ghost removed, item placed.
class BuildEvent : public engine::ui::UiEvent<> {};
// Menu opened/closed and collapsed/expanded, with the new state.
class UIEvent : public engine::ui::UiEvent<bool> {};
// An item of the catalogue was chosen, with its index.
class SelectionEvent : public engine::ui::UiEvent<int> {};
// What an item button calls with its own index when clicked.
using listner = std::function<void(int index)>;

}  // namespace BuildSystem
