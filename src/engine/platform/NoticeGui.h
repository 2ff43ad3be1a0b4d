#pragma once
// Shows the platform's notices (Notices.h) as a strip along the top of the screen, over the
// game and its adverts, with the immediate-mode GUI. Without a UI service nothing is drawn (the
// notices stay readable through notices()).
namespace engine::platform {

class PlatformServices;

// Hooks the drawing into the platform service's GUI pass; returns `platform` for chaining.
PlatformServices& DrawNoticesWithGui(PlatformServices& platform);

}  // namespace engine::platform
