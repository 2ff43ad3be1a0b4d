/*
 * Sets the orientation on the renderer's screen when the component is created.
 */
#include "weapons/Example.h"

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace weapons {

void Example::OnCreate() {
  engine::render::RendererOf(runtime()).screen().SetOrientation(engine::render::ScreenOrientation::LandscapeLeft);
}

}  // namespace weapons
