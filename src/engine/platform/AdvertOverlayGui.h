#pragma once
// Draws the test adverts of the desktop stand-in with the immediate-mode GUI: the banner strip
// and, over everything, the full-screen placeholder with its close button. Kept apart from the
// platform library so that the platform needs no UI; the game links both.
namespace engine::platform {

class PlatformServices;

// Hooks the drawing into the platform service's GUI pass. Returns `platform` for chaining with
// InstallPlatform. Without a UI service in the runtime nothing is drawn (the state stays
// readable through testAdverts().overlay()).
PlatformServices& DrawAdvertsWithGui(PlatformServices& platform);

}  // namespace engine::platform
