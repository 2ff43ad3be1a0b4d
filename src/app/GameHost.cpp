#include "app/GameHost.h"
#include "app/PointerPressRouter.h"

#include <memory>
#include <utility>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavTypes.h"
#include "engine/render/Renderer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AdvertOverlayGui.h"
#include "engine/platform/NoticeGui.h"
#include "engine/platform/PlatformServices.h"
#include "engine/input/Input.h"
#include "engine/ui/UiService.h"

namespace app {

void InstallServices(engine::Runtime& rt, HostMode mode, const std::string& dataFolder, bool draw) {
  // Each service installs itself here, in dependency order:
  // platform, input, physics, render, audio, ui, anim, nav.
  engine::platform::PlatformOptions platform;
  platform.dataFolder = dataFolder;
  // Headless runs must not touch a player's files unless told where to keep them.
  platform.temporaryDataFolder = mode == HostMode::Headless && dataFolder.empty();
  auto& services = engine::platform::InstallPlatform(rt, std::move(platform));
  engine::platform::DrawNoticesWithGui(engine::platform::DrawAdvertsWithGui(services));
  auto& input = engine::input::InstallInput(
      rt, mode == HostMode::Game ? engine::input::InputSourceKind::Live : engine::input::InputSourceKind::Replay);
  // F9 recordings are kept with the game's other files: a phone has no working folder to write.
  input.SetRecordingFolder(services.dataFolder());
  engine::physics::InstallPhysics(rt);
  engine::render::InstallRenderer(rt, !draw                   ? engine::render::RenderMode::Null
                                     : mode == HostMode::Game ? engine::render::RenderMode::Window
                                                              : engine::render::RenderMode::Offscreen);
  engine::audio::InstallAudio(rt, mode == HostMode::Game ? engine::audio::AudioMode::Device : engine::audio::AudioMode::Null);
  rt.AddService(std::make_unique<engine::ui::UiService>(rt));
  // After input and the UI: a press over a control stays the control's.
  rt.AddService(std::make_unique<PointerPressRouter>(rt));
  engine::anim::InstallAnim(rt);
  engine::nav::InstallNav(rt);
}

}  // namespace app
