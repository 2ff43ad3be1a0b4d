#include "engine/anim/RenderProperties.h"

#include <memory>

#include "engine/anim/PropertyTarget.h"
#include "engine/render/MeshRenderer.h"

namespace engine::anim {

namespace {

common::Colour FromFloats(const float* in) { return {in[0], in[1], in[2], in[3]}; }

void ReadColour(const render::MeshRenderer& r, float* out) {
  const common::Colour c = r.sharedMaterial() ? r.sharedMaterial()->colour() : common::Colour::White();
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void WriteColour(render::MeshRenderer& r, const float* in) {
  const common::Colour c = FromFloats(in);
  // A held pose writes the same colour every frame: no copy and no new material version then.
  if (r.sharedMaterial() && r.sharedMaterial()->colour() == c && r.hasOwnMaterial()) return;
  r.material()->SetColour(c);
}

}  // namespace

void RegisterRenderProperties(PropertyTargets& properties) {
  properties.Register("MeshRenderer.colour",
                      std::make_unique<ComponentProperty<render::MeshRenderer>>(4, ReadColour, WriteColour));
}

}  // namespace engine::anim
