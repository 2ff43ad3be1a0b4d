/*
 * Fills one registry by calling the registration function of each engine service and game
 * subsystem in turn. It holds no state and names no component itself, so a type added to a
 * subsystem goes in that subsystem's own function, and only a new subsystem needs a line here. The
 * game and the scenario runner both call it before they load a scene.
 */
#include "app/GameTypes.h"

#include "actors/ActorsTypes.h"
#include "app/DemoComponents.h"
#include "building/BuildingTypes.h"
#include "camera/CameraTypes.h"
#include "construction/ConstructionTypes.h"
#include "destruction/DestructionTypes.h"
#include "weapons/WeaponsTypes.h"
#include "engine/anim/AnimTypes.h"
#include "destruction/DestructionAudioTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavTypes.h"
#include "engine/render/Renderer.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiTypes.h"
#include "menus/MenuTypes.h"
#include "services/ServicesTypes.h"
#include "time/TimeTypes.h"

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
  RegisterDemoTypes(registry);
  weapons::RegisterWeaponsTypes(registry);
  destruction::RegisterDestructionTypes(registry);
  camera::RegisterCameraTypes(registry);
  engine::render::RegisterRenderTypes(registry);
  engine::audio::RegisterAudioTypes(registry);
  // Separate from RegisterDestructionTypes above: the destruction folder has two lists, and both
  // have to be called.
  destruction::RegisterDestructionAudioTypes(registry);
  engine::anim::RegisterAnimTypes(registry);
  engine::nav::RegisterNavTypes(registry);
  engine::physics::RegisterPhysicsTypes(registry);
  engine::ui::RegisterUiTypes(registry);
  menus::RegisterMenuTypes(registry);
  services::RegisterServicesTypes(registry);
  timecontrol::RegisterTimeTypes(registry);
  BuildSystem::RegisterBuildingTypes(registry);
  construction::RegisterConstructionTypes(registry);
  actors::RegisterActorsTypes(registry);
}

}  // namespace app
