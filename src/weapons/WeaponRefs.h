#pragma once
// Checks shared by the weapons: a template, clip or reference missing on a component is one
// error naming the object and the field, and the shot it was needed for does nothing.
#include <string>

#include "common/Log.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace weapons {

template <class H>
bool Require(const engine::Component& c, const H& ref, const char* field) {
  if (ref) return true;
  c.log().Error(c.typeName() + " on \"" + c.object().name() + "\": " + field + " is not set");
  return false;
}

// A tuning value that is not a finite number is refused: one warning, and the field goes back
// to `fallback` (its default), so the warning is not repeated.
bool RefuseNonFinite(const engine::Component& c, float& value, const char* field, float fallback);

// A template that must carry a rigid body on its root.
bool RequireBody(const engine::Component& c, const engine::SceneObject& prefab, const char* field);

}  // namespace weapons
