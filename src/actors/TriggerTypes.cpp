/*
 * Enters six trigger component types in the type registry, each under a string equal to its class
 * name; the two teleports are separate types with separate entries.
 */
#include "actors/Screamer.h"
#include "actors/SoundTriggers.h"
#include "actors/Teleport.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

// Teleports, scares, animation and sound triggers.
void RegisterTriggerTypes(engine::TypeRegistry& registry) {
  registry.Register<Teleport>("Teleport");
  registry.Register<TeleportPlayer>("TeleportPlayer");
  registry.Register<Screamer>("Screamer");
  registry.Register<PlayAnimOnTrigger>("PlayAnimOnTrigger");
  registry.Register<PlaySound>("PlaySound");
  registry.Register<AudioTimer>("AudioTimer");
}

}  // namespace actors
