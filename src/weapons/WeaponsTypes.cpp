/*
 * Enters the weapon component classes in the type registry, each under a string name. The headers
 * above are needed because Register takes the class itself as its template argument, so a new
 * component needs both an include and a line in the function.
 */
#include "weapons/WeaponsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "weapons/BlastEffect.h"
#include "weapons/BlastZone.h"
#include "weapons/Cannons.h"
#include "weapons/Crossbow.h"
#include "weapons/DWGDestroyer.h"
#include "weapons/Example.h"
#include "weapons/ExplosionMat.h"
#include "weapons/Fire.h"
#include "weapons/FireOnPress.h"
#include "weapons/Grenades.h"
#include "weapons/HitscanWeapon.h"
#include "weapons/MyBall.h"
#include "weapons/ImpactEffect.h"
#include "weapons/MyScript.h"
#include "weapons/ScopeGuns.h"
#include "weapons/Spawner.h"
#include "weapons/ThrowObject.h"
#include "weapons/WeaponBar.h"

namespace weapons {

// The names are literals separate from the classes: renaming a class leaves its registered name as
// it was, and a name changed here no longer matches data that uses the old one.
void RegisterWeaponsTypes(engine::TypeRegistry& registry) {
  registry.Register<ThrowObject>("ThrowObject");
  registry.Register<ThrowObjectBallbig>("ThrowObjectBallbig");
  registry.Register<DWGDestroyer>("DWGDestroyer");
  // The two markers declare no Describe of their own, so they add no fields or operations.
  registry.Register<MyBall>("MyBall");
  registry.Register<MyBall1>("MyBall1");
  registry.Register<MyScript>("MyScript");
  registry.Register<FireOnPress>("FireOnPress");
  registry.Register<MyCanon>("MyCanon");
  registry.Register<CanonShoot>("CanonShoot");
  registry.Register<Crossbow>("Crossbow");
  registry.Register<Arrow>("Arrow");
  registry.Register<GrenadeThrow>("GrenadeThrow");
  registry.Register<GrenadeScript>("GrenadeScript");
  registry.Register<Bomb>("Bomb");
  registry.Register<BombTrigger>("BombTrigger");
  registry.Register<ScriptGrenade>("ScriptGrenade");
  registry.Register<ExplosionGun>("ExplosionGun");
  registry.Register<PricelGun>("PricelGun");
  registry.Register<Explosion123>("Explosion123");
  registry.Register<CanBeDestroyer>("CanBeDestroyer");
  registry.Register<ExplosionMat>("ExplosionMat");
  registry.Register<Fire>("Fire");
  registry.Register<Example>("Example");
  registry.Register<Spawner>("Spawner");
  registry.Register<HitscanWeapon>("HitscanWeapon");
  registry.Register<WeaponBar>("WeaponBar");
  registry.Register<BlastEffect>("BlastEffect");
  registry.Register<ImpactEffect>("ImpactEffect");
  // Registered beside ImpactEffect so that a scene can carry a budget with its own maxLive.
  registry.Register<ImpactEffectBudget>("ImpactEffectBudget");
}

}  // namespace weapons
