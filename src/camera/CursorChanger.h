#pragma once
// Replaces the mouse cursor with a picture when its scene starts, pointing with the picture's
// top left corner. The choice stays after the scene is left.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Texture.h"

namespace camera {

class CursorChanger : public engine::Component {
 public:
  std::shared_ptr<engine::render::Texture> cursor;

  void OnStart() override;

  static void Describe(engine::TypeBuilder<CursorChanger>& t) { t.Field("cursor", &CursorChanger::cursor); }
};

}  // namespace camera
