#pragma once
namespace engine {
class TypeRegistry;
}

namespace weapons {

// Every component of the weapons subsystem, the FireOnPress binding that scenes use to fire on
// a tap, and the hitscan weapon that lays bullet holes.
void RegisterWeaponsTypes(engine::TypeRegistry& registry);

}  // namespace weapons
