#pragma once
// A drawing program: GLSL bodies for the vertex and fragment stages without a version line
// (the renderer puts "#version 330 core" or "#version 300 es" in front, so one source serves
// desktop GL and GLES), and how it blends.
//
// Built-in shaders: "Lit" (opaque, lit, shadowed), "Lit/Transparent" (lit, honours the
// colour's alpha), "Unlit", "Explosion" (reads "_RampTex", "_SpherePos", "_Radius").
// A content file ("shaders/Name.shader") holds an optional "#blend transparent" (or "fade":
// transparent, but drawn as opaque at full alpha, or "additive") line, then a
// "#vertex" section and a "#fragment" section.
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine::render {

enum class BlendMode { Opaque, Transparent, Additive };

class Shader : public engine::Asset {
 public:
  std::string name;
  std::string vertexSource;
  std::string fragmentSource;
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  // The shader's alpha comes from the material's colour (times the main texture's): at full
  // alpha it is drawn and casts shadows like an opaque one. Set for "Lit/Transparent", the
  // shader of pieces that fade out.
  bool opaqueAtFullAlpha = false;
  // Reads "_Color" from the per-instance colour the renderer supplies (the standard vertex
  // stage with a fragment stage that declares it as a plain uniform): materials of one family
  // (see Material::family) then share a batch.
  bool colourPerInstance = false;
  // The error shader (flat magenta); also what a shader that fails to compile draws as.
  bool isFallback = false;

  // A built-in shader by name; null when there is none of that name.
  static std::shared_ptr<Shader> Find(const std::string& name);
  static std::shared_ptr<Shader> Fallback();
  // Splits a shader file; false with `error` set when a section is missing.
  static std::shared_ptr<Shader> Parse(const std::string& text, std::string& error);
};

}  // namespace engine::render
