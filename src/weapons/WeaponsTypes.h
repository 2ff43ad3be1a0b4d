#pragma once
namespace engine {
class TypeRegistry;
}

namespace weapons {

// ThrowObject, ThrowObjectBallbig, DWGDestroyer, MyBall, MyBall1, MyScript.
void RegisterWeaponsTypes(engine::TypeRegistry& registry);

}  // namespace weapons
