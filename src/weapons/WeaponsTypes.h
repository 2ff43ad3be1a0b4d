#pragma once
namespace engine {
class TypeRegistry;
}

namespace weapons {

// ThrowObject, ThrowObjectBallbig, DWGDestroyer, MyBall, MyBall1, MyScript, and the
// FireOnPress binding that scenes use to throw on a tap.
void RegisterWeaponsTypes(engine::TypeRegistry& registry);

}  // namespace weapons
