#pragma once
// One warning per missing piece of a trigger's set-up, naming the trigger's object and field.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace actors {

inline void ReportMissingOnce(engine::Component& c, bool& reported, const std::string& text) {
  if (reported) return;
  reported = true;
  c.log().Warning(c.typeName() + " on '" + c.object().name() + "': " + text);
}

}  // namespace actors
