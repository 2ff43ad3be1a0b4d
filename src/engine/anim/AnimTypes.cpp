/*
 * Registers Animator with a type registry and installs the animation service, keeping one that is
 * already there.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimService.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"

namespace engine::anim {

void RegisterAnimTypes(TypeRegistry& registry) { registry.Register<Animator>("Animator"); }

void InstallAnim(Runtime& rt) { EnsureAnimService(rt); }

}  // namespace engine::anim
