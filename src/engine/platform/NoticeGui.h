#pragma once
// Shows the platform's notices (Notices.h) as a strip along the top of the screen, over the
// game and its adverts, with the immediate-mode GUI. Without a UI service nothing is drawn (the
// notices stay readable through notices()).
#include "engine/ui/Geometry.h"

namespace engine::platform {

class PlatformServices;

// Where a notice shows on a screen of `width` x `height` pixels whose display has `dpi` pixels
// per inch (0: unknown), in the GUI's pixels (top left, y down). Along the top, but clear of the
// top corners: every game scene keeps its "Menu" button in the left one, and most keep a column
// of buttons in the right one, which a notice must not hide while it shows.
ui::ScreenRect NoticeStrip(float width, float height, float dpi);

// Hooks the drawing into the platform service's GUI pass; returns `platform` for chaining.
PlatformServices& DrawNoticesWithGui(PlatformServices& platform);

}  // namespace engine::platform
