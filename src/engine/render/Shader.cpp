#include "engine/render/Shader.h"

#include <map>
#include <sstream>

namespace engine::render {

namespace {

// Inputs every mesh shader gets. The model matrix is a per-instance attribute so that one draw
// can place many copies of a mesh; batched geometry is already in world space and uses the
// identity. Normals go through the inverse transpose that comes with each instance (bricks and
// pieces are scaled unevenly, so the model's own 3x3 would tilt them).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_colour;
layout(location = 8) in mat3 a_normalMatrix;
uniform mat4 u_viewProj;
uniform mat4 u_lightViewProj;
flat out vec4 v_colour;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = a_normalMatrix * a_normal;
  v_uv = a_uv;
  v_colour = a_colour;
  v_shadowPos = u_lightViewProj * world;
  gl_Position = u_viewProj * world;
}
)";

const char* kLitFragmentHead = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
layout(location = 0) out vec4 o_colour;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 u_ambient;
uniform vec3 u_dirLightDir;
uniform vec3 u_dirLightColour;
uniform int u_shadowMode;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowTexel;
uniform int u_pointCount;
uniform vec3 u_pointPos[4];
uniform vec3 u_pointColour[4];
uniform float u_pointRange[4];

float ShadowFactor(vec3 n) {
  if (u_shadowMode == 0) return 1.0;
  vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  float slope = 1.0 - clamp(dot(n, -u_dirLightDir), 0.0, 1.0);
  p.z -= 0.0015 + 0.004 * slope;
  if (u_shadowMode == 1) return texture(u_shadowMap, p);
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) s += texture(u_shadowMap, p + vec3(float(x), float(y), 0.0) * u_shadowTexel);
  return s / 9.0;
}

vec3 Lighting(vec3 n) {
  vec3 light = u_ambient;
  light += u_dirLightColour * max(dot(n, -u_dirLightDir), 0.0) * ShadowFactor(n);
  for (int i = 0; i < 4; ++i) {
    if (i >= u_pointCount) break;
    vec3 d = u_pointPos[i] - v_worldPos;
    float dist = length(d);
    float att = clamp(1.0 - dist / max(u_pointRange[i], 0.0001), 0.0, 1.0);
    light += u_pointColour[i] * max(dot(n, d / max(dist, 0.0001)), 0.0) * att * att;
  }
  return light;
}
)";

const char* kLitFragmentMain = R"(
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec4 base = _Color * texture(_MainTex, v_uv);
  o_colour = vec4(base.rgb * Lighting(n), OUT_ALPHA);
}
)";

const char* kUnlitFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
layout(location = 0) out vec4 o_colour;
uniform vec4 _Color;
uniform sampler2D _MainTex;
void main() { o_colour = _Color * texture(_MainTex, v_uv); }
)";

// The fireball: heat falls off with the distance of the surface from the sphere's centre past
// "_Radius", stirred by a moving interference pattern, and is looked up in the "_RampTex" ramp.
const char* kExplosionFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
layout(location = 0) out vec4 o_colour;
uniform vec4 _Color;
uniform sampler2D _RampTex;
uniform vec4 _SpherePos;
uniform float _Radius;
uniform float u_time;
void main() {
  float shell = distance(v_worldPos, _SpherePos.xyz) - _Radius;
  vec3 p = v_worldPos * 1.7;
  float stir = sin(p.x * 3.1 + u_time * 2.0) * sin(p.y * 2.7 - u_time * 1.7) * sin(p.z * 3.3 + u_time * 1.3);
  float heat = clamp(1.0 - shell * 0.35 + 0.25 * stir, 0.02, 0.98);
  vec4 ramp = texture(_RampTex, vec2(heat, 0.5));
  o_colour = vec4(ramp.rgb * _Color.rgb, ramp.a * _Color.a);
}
)";

const char* kFallbackFragment = R"(
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// A fragment stage that reads the main colour as a plain uniform takes it from the standard
// vertex stage instead, which passes on the per-instance colour unchanged (flat), so materials
// that differ only in colour draw in one batch with the very same values.
void TakeColourPerInstance(Shader& s) {
  const std::string decl = "uniform vec4 _Color;";
  auto at = s.fragmentSource.find(decl);
  if (s.vertexSource != kMeshVertex || at == std::string::npos ||
      s.fragmentSource.find(decl, at + decl.size()) != std::string::npos)
    return;
  s.fragmentSource.replace(at, decl.size(), "flat in vec4 v_colour;\n#define _Color v_colour");
  s.colourPerInstance = true;
}

std::shared_ptr<Shader> Make(const char* name, std::string fragment, BlendMode blend, bool lit) {
  auto s = std::make_shared<Shader>();
  s->name = name;
  s->vertexSource = kMeshVertex;
  s->fragmentSource = std::move(fragment);
  TakeColourPerInstance(*s);
  s->blend = blend;
  s->lit = lit;
  return s;
}

std::string LitFragment(const char* alpha) {
  std::string main = kLitFragmentMain;
  main.replace(main.find("OUT_ALPHA"), 9, alpha);
  return std::string(kLitFragmentHead) + main;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  // Built once; materials share them.
  static const std::map<std::string, std::shared_ptr<Shader>> kBuiltIn = [] {
    std::map<std::string, std::shared_ptr<Shader>> m;
    m["Lit"] = Make("Lit", LitFragment("1.0"), BlendMode::Opaque, true);
    m["Lit/Transparent"] = Make("Lit/Transparent", LitFragment("base.a"), BlendMode::Transparent, true);
    m["Lit/Transparent"]->opaqueAtFullAlpha = true;
    m["Unlit"] = Make("Unlit", kUnlitFragment, BlendMode::Opaque, false);
    m["Explosion"] = Make("Explosion", kExplosionFragment, BlendMode::Transparent, false);
    return m;
  }();
  auto it = kBuiltIn.find(name);
  return it == kBuiltIn.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::Fallback() {
  static const std::shared_ptr<Shader> kFallback = [] {
    auto s = Make("Error", kFallbackFragment, BlendMode::Opaque, false);
    s->isFallback = true;
    return s;
  }();
  return kFallback;
}

std::shared_ptr<Shader> Shader::Parse(const std::string& text, std::string& error) {
  auto s = std::make_shared<Shader>();
  s->lit = false;
  std::istringstream in(text);
  std::string line;
  std::string* section = nullptr;
  bool sawVertex = false, sawFragment = false;
  while (std::getline(in, line)) {
    if (line.rfind("#vertex", 0) == 0) {
      section = &s->vertexSource;
      sawVertex = true;
      continue;
    }
    if (line.rfind("#fragment", 0) == 0) {
      section = &s->fragmentSource;
      sawFragment = true;
      continue;
    }
    if (line.rfind("#blend", 0) == 0) {
      if (line.find("transparent") != std::string::npos) s->blend = BlendMode::Transparent;
      else if (line.find("fade") != std::string::npos) {
        s->blend = BlendMode::Transparent;
        s->opaqueAtFullAlpha = true;
      } else if (line.find("additive") != std::string::npos) s->blend = BlendMode::Additive;
      continue;
    }
    if (line.rfind("#version", 0) == 0) continue;  // the renderer writes its own
    if (section) *section += line + "\n";
  }
  if (!sawVertex || !sawFragment) {
    error = "needs a #vertex and a #fragment section";
    return nullptr;
  }
  // A file that leaves out the vertex body gets the standard mesh inputs.
  if (s->vertexSource.find("main") == std::string::npos) s->vertexSource = kMeshVertex;
  TakeColourPerInstance(*s);
  return s;
}

}  // namespace engine::render
