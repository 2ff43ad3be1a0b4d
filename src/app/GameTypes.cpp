#include "app/GameTypes.h"

#include "app/DemoComponents.h"
#include "destruction/DestructionAudioTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/physics/Physics.h"

namespace app {

void RegisterAllTypes(engine::TypeRegistry& registry) {
  RegisterDemoTypes(registry);
  engine::render::RegisterRenderTypes(registry);
  engine::physics::RegisterPhysicsTypes(registry);
  engine::audio::RegisterAudioTypes(registry);
  destruction::RegisterDestructionAudioTypes(registry);
}

}  // namespace app
