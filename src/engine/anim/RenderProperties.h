#pragma once
// What clips can animate of the drawing layer. Registered by the animation service itself, so
// every state machine can name them:
//   "MeshRenderer.colour"  the main colour of the renderer's material (four floats r, g, b, a).
// Writing it gives that renderer its own copy of the material the first time, so a flashing
// figure does not tint every object that shares its material.
namespace engine::anim {

class PropertyTargets;

void RegisterRenderProperties(PropertyTargets& properties);

}  // namespace engine::anim
