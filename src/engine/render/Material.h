#pragma once
// What a surface looks like: a shader and named properties. "_Color" is the main colour and
// "_MainTex" the main texture; shaders read other floats, vectors, colours and textures by the
// names they declare ("_RampTex", "_SpherePos", "_Radius" for the explosion shader).
//
// Materials are shared: every renderer given the same material draws with it, so one change
// shows on all of them. MeshRenderer::material() gives a renderer its own copy on first use.
#include <map>
#include <memory>
#include <string>

#include "common/Colour.h"
#include "engine/core/Asset.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::render {

class Material : public engine::Asset {
 public:
  // A lit opaque white material.
  Material();
  explicit Material(std::shared_ptr<Shader> shader);
  // A copy with the same shader and properties; it starts a life of its own.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  std::string name;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> s);
  bool isTransparent() const { return shader_->blend != BlendMode::Opaque; }
  // Whether drawing blends it with what is behind. A fading material that has not started to
  // fade (alpha 1, no see-through texels) is drawn with the opaque ones, writing depth, so a
  // whole object cut into pieces looks solid.
  bool drawsBlended() const;
  // Opaque materials cast shadows; a fading one casts a share of its shadow as large as its
  // alpha (the renderer leaves the rest of its shadow-map texels empty), none once faded out.
  bool castsShadows() const;

  common::Colour colour() const { return GetColour("_Color"); }
  void SetColour(common::Colour c) { SetColour("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

  void SetFloat(const std::string& n, float v);
  float GetFloat(const std::string& n) const;  // 0 when unset
  void SetVector(const std::string& n, Vector4 v);
  Vector4 GetVector(const std::string& n) const;
  void SetColour(const std::string& n, common::Colour c);
  common::Colour GetColour(const std::string& n) const;  // white when unset
  void SetTexture(const std::string& n, std::shared_ptr<Texture> t);
  std::shared_ptr<Texture> GetTexture(const std::string& n) const;
  bool HasProperty(const std::string& n) const;

  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Vector4>& vectors() const { return vectors_; }
  const std::map<std::string, common::Colour>& colours() const { return colours_; }
  const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }

  // Drawing order among transparent materials; higher draws later.
  int renderQueue = 0;
  // Stands in for a material (or shader) that could not be read: drawn flat magenta.
  bool isFallback = false;
  uint64_t version() const { return version_; }
  // Materials of one family differ at most in "_Color" (a copy keeps its source's family until
  // anything else about it changes), so the renderer can draw them together with the colour
  // given per instance: a fading piece's own copy stays in its batch.
  uint64_t family() const { return family_; }

  static std::shared_ptr<Material> MagentaFallback();

 private:
  std::shared_ptr<Shader> shader_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, common::Colour> colours_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  uint64_t version_ = 1;
  uint64_t family_ = NewFamily();
  static uint64_t NewFamily();
};

}  // namespace engine::render
