/*
 * Names a light's fields for the type registry and keeps the renderer's lists in step: lights and
 * outline markers hand it their own pointer when enabled and take it back when disabled.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderFields.h"
#include "engine/render/Effects.h"
#include "engine/render/Renderer.h"

namespace engine::render {

void Light::Describe(engine::TypeBuilder<Light>& t) {
  t.Field("lightType", &Light::lightType)
      .Field("colour", &Light::colour)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows);
}

void Light::OnEnable() { RendererOf(runtime()).Add(this); }
void Light::OnDisable() { RendererOf(runtime()).Remove(this); }

void Outline::OnEnable() { RendererOf(runtime()).Add(this); }
void Outline::OnDisable() { RendererOf(runtime()).Remove(this); }

}  // namespace engine::render
