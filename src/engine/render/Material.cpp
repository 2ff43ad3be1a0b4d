/*
 * Stores a material's shader and named properties and records changes to them for the renderer.
 * Each setter raises the version, and all but a change of "_Color" also take a new family, which
 * parts the material from copies it could be drawn with. Getters return a default for an unset
 * name and add no entry. Blending and shadow casting are worked out on demand from the shader, the
 * main colour and the main texture.
 */
#include "engine/render/Material.h"

#include <atomic>

namespace engine::render {

Material::Material() : Material(Shader::Find("Lit")) {}

// A null shader is replaced because isTransparent() and the methods built on it dereference
// shader_ without a test.
Material::Material(std::shared_ptr<Shader> shader) : shader_(shader ? std::move(shader) : Shader::Fallback()) {
  colours_["_Color"] = common::Colour::White();
}

// version_ is not copied and starts again at 1, while family_ is, so the copy can share its
// source's batch. Textures are shared, not duplicated.
Material::Material(const Material& other)
    : engine::Asset(),
      name(other.name),
      renderQueue(other.renderQueue),
      isFallback(other.isFallback),
      shader_(other.shader_),
      floats_(other.floats_),
      vectors_(other.vectors_),
      colours_(other.colours_),
      textures_(other.textures_),
      family_(other.family_) {}

// Only uniqueness matters, so relaxed ordering is enough.
uint64_t Material::NewFamily() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Material::SetShader(std::shared_ptr<Shader> s) {
  shader_ = s ? std::move(s) : Shader::Fallback();
  ++version_;
  family_ = NewFamily();
}

void Material::SetFloat(const std::string& n, float v) {
  floats_[n] = v;
  ++version_;
  family_ = NewFamily();
}

float Material::GetFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetVector(const std::string& n, Vector4 v) {
  vectors_[n] = v;
  ++version_;
  family_ = NewFamily();
}

Vector4 Material::GetVector(const std::string& n) const {
  auto it = vectors_.find(n);
  return it == vectors_.end() ? Vector4{} : it->second;
}

void Material::SetColour(const std::string& n, common::Colour c) {
  colours_[n] = c;
  ++version_;
  if (n != "_Color") family_ = NewFamily();
}

common::Colour Material::GetColour(const std::string& n) const {
  auto it = colours_.find(n);
  return it == colours_.end() ? common::Colour::White() : it->second;
}

void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  textures_[n] = std::move(t);
  ++version_;
  family_ = NewFamily();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& n) const {
  return floats_.count(n) || vectors_.count(n) || colours_.count(n) || textures_.count(n);
}

bool Material::drawsBlended() const {
  if (!isTransparent()) return false;
  // With opaqueAtFullAlpha set, alpha 0.5 blends at once, while alpha 1 leaves the decision to the
  // main texture's texels.
  if (!shader_->opaqueAtFullAlpha || colour().a < 1.0f) return true;
  std::shared_ptr<Texture> tex = mainTexture();
  return tex && tex->hasTranslucentTexels();
}

bool Material::castsShadows() const {
  if (isFallback) return false;
  if (!isTransparent()) return true;
  return shader_->opaqueAtFullAlpha && colour().a > 0.0f;
}

std::shared_ptr<Material> Material::MagentaFallback() {
  auto m = std::make_shared<Material>(Shader::Fallback());
  m->name = "Error";
  m->SetColour(common::Colour{1, 0, 1, 1});
  m->isFallback = true;
  return m;
}

}  // namespace engine::render
