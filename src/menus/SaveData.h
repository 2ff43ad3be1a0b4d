#pragma once
// The profile's records, as the game knows them: one stored entry (`SaveData`, a key and a value
// in text form) and the whole stored state (`DataState`, the ordered list of entries). The save
// store that keeps them in "Profile.bin" is the platform's; these are its own types.
#include "engine/platform/SaveStore.h"

namespace menus {

using SaveData = engine::platform::SaveData;
using DataState = engine::platform::DataState;

}  // namespace menus
