#include "weapons/WeaponsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/FireOnPress.h"
#include "weapons/MyBall.h"
#include "weapons/MyScript.h"
#include "weapons/ThrowObject.h"

namespace weapons {

void RegisterWeaponsTypes(engine::TypeRegistry& registry) {
  registry.Register<ThrowObject>("ThrowObject");
  registry.Register<ThrowObjectBallbig>("ThrowObjectBallbig");
  registry.Register<DWGDestroyer>("DWGDestroyer");
  registry.Register<MyBall>("MyBall");
  registry.Register<MyBall1>("MyBall1");
  registry.Register<MyScript>("MyScript");
  registry.Register<FireOnPress>("FireOnPress");
}

}  // namespace weapons
