#pragma once
// Shared bits of the drawing tests: a runtime with the drawing types, a small lit scene, and
// reading a captured PNG back.
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/TestRuntime.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace rendertest {

inline engine::RuntimeOptions Options() { return test_support::CapturedLog(); }

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

inline bool LoadPng(const std::string& path, Image& out) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(data, data + static_cast<std::size_t>(w) * h * 3);
  stbi_image_free(data);
  return true;
}

// Pixels for which `pred(r, g, b)` holds.
template <class F>
int CountPixels(const Image& img, F pred) {
  int n = 0;
  for (std::size_t i = 0; i + 2 < img.rgb.size(); i += 3)
    if (pred(img.rgb[i], img.rgb[i + 1], img.rgb[i + 2])) ++n;
  return n;
}

// Log lines of `level` that contain `part` (for lines that end in a system's reason).
inline int CountLogLines(const common::Log& log, common::LogLevel level, const std::string& part) {
  return test_support::CountWith(log, level, part);
}

// One folder for the whole test process, removed as it ends (it used to outlive every run).
inline std::string TempPng(const std::string& name) {
  static const test_support::TempFolder folder;
  return folder / (name + ".png");
}

inline engine::SceneObject* AddBox(engine::Runtime& rt, const std::string& name, common::Vector3 pos,
                                   common::Vector3 scale, std::shared_ptr<engine::render::Material> mat) {
  using namespace engine::render;
  static std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
  engine::SceneObject* o = rt.CreateObject(name);
  o->transform().SetPosition(pos);
  o->transform().SetLocalScale(scale);
  o->AddComponent<MeshFilter>()->mesh = cube;
  o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return o;
}

inline engine::render::Camera* AddCamera(engine::Runtime& rt, common::Vector3 pos, common::Vector3 lookAt) {
  engine::SceneObject* o = rt.CreateObject("Main Camera");
  o->SetTag("MainCamera");
  o->transform().SetPosition(pos);
  o->transform().LookAt(lookAt);
  return o->AddComponent<engine::render::Camera>();
}

inline engine::render::Light* AddSun(engine::Runtime& rt, common::Vector3 euler) {
  engine::SceneObject* o = rt.CreateObject("Sun");
  o->transform().SetEulerAngles(euler);
  auto* l = o->AddComponent<engine::render::Light>();
  l->lightType = engine::render::LightType::Directional;
  l->shadows = engine::render::LightShadows::Soft;
  return l;
}

inline std::shared_ptr<engine::render::Material> Coloured(common::Colour c, const char* shader = "Lit") {
  auto m = std::make_shared<engine::render::Material>(engine::render::Shader::Find(shader));
  m->SetColour(c);
  return m;
}

}  // namespace rendertest
