#include "engine/render/Renderer.h"
#include "engine/render/BulletHolePool.h"
#include "engine/render/ParticleEffect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "common/MathUtil.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Device.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PngEncoder.h"

namespace engine::render {

using common::Matrix4;
using common::Vector3;

namespace {

const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * a_model * vec4(a_position, 1.0); }
)";
const char* kDepthFragment = R"(
void main() {}
)";
// Fading casters leave a share of their shadow-map texels empty, as many as their alpha lets
// light through, in a fixed 4x4 pattern: the receivers' filtered look-ups then see a lighter
// shadow, none at alpha 0. A depth-only map cannot carry "how much" per texel, and a second,
// coloured map would let a fading piece in front lighten an opaque piece's shadow behind it;
// the pattern keeps every caster's depth honest. It is tied to the map's texels, so it holds
// still while nothing moves, and only fading casters pay for the discard (opaque ones keep the
// plain program and its early depth test).
const char* kDitherShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_colour;
uniform mat4 u_viewProj;
flat out float v_cover;
void main() {
  v_cover = a_colour.a;
  gl_Position = u_viewProj * a_model * vec4(a_position, 1.0);
}
)";
const char* kDitherShadowFragment = R"(
flat in float v_cover;
const float kOrder[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) & 3;
  if (v_cover * 16.0 <= kOrder[p.y * 4 + p.x]) discard;
}
)";
const char* kMaskFragment = R"(
layout(location = 0) out vec4 o_colour;
void main() { o_colour = vec4(1.0); }
)";
// One triangle that covers the viewport; the picture is read back by pixel position.
const char* kCompositeVertex = R"(
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// The sky behind a camera's scene: each pixel's far-plane point, seen from the camera, gives
// the height of its direction (for an orthographic camera too, whose rays are all parallel).
const char* kSkyFragment = R"(
layout(location = 0) out vec4 o_colour;
uniform mat4 u_invViewProj;
uniform vec4 u_viewport;
uniform vec3 u_eye;
uniform vec4 u_zenith;
uniform vec4 u_horizon;
void main() {
  vec2 ndc = (gl_FragCoord.xy - u_viewport.xy) / u_viewport.zw * 2.0 - 1.0;
  vec4 far = u_invViewProj * vec4(ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_eye);
  float up = clamp(dir.y, 0.0, 1.0);
  o_colour = vec4(mix(u_horizon.rgb, u_zenith.rgb, smoothstep(0.0, 0.6, up)), 1.0);
}
)";
const char* kCompositeFragment = R"(
layout(location = 0) out vec4 o_colour;
uniform sampler2D u_scene;
uniform sampler2D u_mask;
uniform vec2 u_targetSize;
uniform int u_outline;
uniform vec4 u_lineColour;
uniform float u_lineWidth;
uniform float u_grey;
void main() {
  vec2 texel = 1.0 / u_targetSize;
  vec2 uv = gl_FragCoord.xy * texel;
  vec4 c = texture(u_scene, uv);
  if (u_outline == 1 && texture(u_mask, uv).r < 0.5) {
    float edge = 0.0;
    for (int x = -4; x <= 4; ++x)
      for (int y = -4; y <= 4; ++y) {
        if (float(x * x + y * y) > u_lineWidth * u_lineWidth) continue;
        edge = max(edge, texture(u_mask, uv + vec2(float(x), float(y)) * texel).r);
      }
    if (edge > 0.5) c.rgb = mix(c.rgb, u_lineColour.rgb, u_lineColour.a);
  }
  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_colour = vec4(mix(c.rgb, vec3(g), u_grey), 1.0);
}
)";

// Meshes up to this many vertices are merged into one world-space batch per material;
// larger ones, and small ones that many renderers share, are drawn instanced.
constexpr int kBatchVertexLimit = 1024;
constexpr std::size_t kInstanceShareThreshold = 8;

struct Item {
  MeshRenderer* renderer;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Matrix4 model;
  common::Bounds bounds;
  bool outlined = false;
  float viewDepth = 0.0f;
  common::Colour colour;
  // Items with the same key draw in one run: the material itself, or for a shader that takes
  // its colour per instance, the material's family.
  std::pair<const void*, uint64_t> runKey;
  uint64_t kind = 0;  // meshes of the same content share a kind
  // How much of its shadow it casts: its alpha for a fading material, else all of it.
  float shadowCover = 1.0f;
};

struct RunKeyHash {
  std::size_t operator()(const std::pair<const void*, uint64_t>& k) const {
    return std::hash<const void*>()(k.first) ^ (std::hash<uint64_t>()(k.second) * 0x9e3779b97f4a7c15ull);
  }
};

struct Frame {
  Vector3 dirLightDir{0, -1, 0};
  Vector3 dirLightColour{0, 0, 0};
  int shadowMode = 0;  // 0 none, 1 hard, 2 soft
  Matrix4 lightViewProj;
  float shadowTexel = 1.0f / 1024.0f;
  Vector3 ambient{0.28f, 0.30f, 0.34f};
  std::vector<Light*> points;
};

struct Plane {
  float a, b, c, d;
};

std::vector<Plane> FrustumPlanes(const Matrix4& m) {
  auto row = [&](int i) { return std::array<float, 4>{m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]}; };
  auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  std::vector<Plane> out;
  for (int sign : {1, -1}) {
    for (const auto& r : {r0, r1, r2})
      out.push_back({r3[0] + static_cast<float>(sign) * r[0], r3[1] + static_cast<float>(sign) * r[1],
                     r3[2] + static_cast<float>(sign) * r[2], r3[3] + static_cast<float>(sign) * r[3]});
  }
  return out;
}

bool Outside(const std::vector<Plane>& planes, const common::Bounds& b) {
  for (const Plane& p : planes) {
    float dist = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
    float reach = std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
    if (dist + reach < 0.0f) return true;
  }
  return false;
}

Matrix4 NormalMatrix(const Matrix4& model) {
  Matrix4 inv = model.Inverse();
  Matrix4 t;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) t.m[c][r] = inv.m[r][c];
  return t;
}

// The inverse transpose of the model's upper 3x3: its columns are the cross products of the
// model's columns over the determinant. A flattened (singular) model keeps the unscaled cross
// products, which still point the right way where they are not zero.
void NormalColumns(const Matrix4& model, float out[9]) {
  const Vector3 a{model.m[0][0], model.m[0][1], model.m[0][2]};
  const Vector3 b{model.m[1][0], model.m[1][1], model.m[1][2]};
  const Vector3 c{model.m[2][0], model.m[2][1], model.m[2][2]};
  const Vector3 cols[3] = {Vector3::Cross(b, c), Vector3::Cross(c, a), Vector3::Cross(a, b)};
  const float det = Vector3::Dot(a, cols[0]);
  const float k = std::fabs(det) > 1e-20f ? 1.0f / det : 1.0f;
  for (int i = 0; i < 3; ++i) {
    out[i * 3 + 0] = cols[i].x * k;
    out[i * 3 + 1] = cols[i].y * k;
    out[i * 3 + 2] = cols[i].z * k;
  }
}

void SetMatrix(GpuProgram& p, const char* name, const Matrix4& m) {
  GLint loc = p.Uniform(name);
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
}

// The capture's file, written as the encoder hands over its bytes and put in place only when
// whole: a failed or cut-short capture leaves the previous picture where it was.
class CaptureFile {
 public:
  explicit CaptureFile(const std::string& path) : path_(path) {
    // A fresh temporary made exclusively: a link planted at a fixed name is never written through.
    fd_ = CreateTemporaryBeside(path, tmp_);
    if (fd_ < 0) error_ = std::string("cannot open the file for writing: ") + std::strerror(errno);
  }
  ~CaptureFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) std::remove(tmp_.c_str());
  }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool open() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }

  bool Write(const uint8_t* p, std::size_t left) {
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = "write failed";
        return false;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Commit() {
    // The capture is shared with other apps, so others may read it, not change it.
    const bool closed = ::fchmod(fd_, 0644) == 0 && ::close(fd_) == 0;
    fd_ = -1;
    if (!closed) {
      error_ = "write failed";
      return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp_, path_, ec);
    if (ec) {
      error_ = ec.message();
      return false;
    }
    tmp_.clear();
    return true;
  }

 private:
  std::string path_, tmp_, error_;
  int fd_ = -1;
};

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

const char* RenderModeName(RenderMode m) {
  switch (m) {
    case RenderMode::Window: return "window";
    case RenderMode::Offscreen: return "offscreen";
    case RenderMode::Null: return "no drawing";
  }
  return "no drawing";
}

Renderer::Renderer(engine::Runtime& rt) : rt_(&rt), quality_(&rt.log()) {}

Renderer::~Renderer() { Shutdown(); }

void Renderer::Shutdown() {
  if (device_) {
    device_->MakeCurrent();
    // Taken out first: a hook may ask to hear about the next context.
    auto hooks = std::move(contextLoss_);
    contextLoss_.clear();
    for (auto& [id, onLoss] : hooks) onLoss();
  }
  screen_.AttachBackend(nullptr);
  device_.reset();
  mode_ = RenderMode::Null;
}

std::string Renderer::glVersion() const { return device_ ? device_->version : std::string("none"); }
bool Renderer::isGles() const { return device_ && device_->gles; }
int Renderer::swapInterval() const {
  if (!device_) return 0;
  device_->MakeCurrent();
  return SDL_GL_GetSwapInterval();
}

int Renderer::OnContextLoss(std::function<void()> onLoss) {
  if (!device_ || !onLoss) return 0;
  contextLoss_.emplace_back(nextContextLoss_, std::move(onLoss));
  return nextContextLoss_++;
}

void Renderer::ForgetContextLoss(int id) {
  std::erase_if(contextLoss_, [id](const auto& h) { return h.first == id; });
}

bool Renderer::MakeContextCurrent() {
  if (!device_) return false;
  device_->MakeCurrent();
  return true;
}

RenderMode Renderer::Start(RenderMode wanted, const RenderOptions& options) {
  Shutdown();
  screen_.SetResolution(options.width, options.height, false);
  if (wanted == RenderMode::Null) return mode_;
  auto open = [&](RenderMode m, std::string& error) {
    auto d = std::make_unique<Device>(*rt_, frameStats_);
    if (!d->Open(m, options, error)) return false;
    device_ = std::move(d);
    return true;
  };
  std::string error;
  RenderMode m = wanted;
  if (m == RenderMode::Window) {
    if (open(RenderMode::Window, error)) {
      std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      if (driver == "offscreen" || driver == "dummy") {
        rt_->log().Warning("No display available (video driver \"" + driver + "\"): drawing offscreen instead");
        m = RenderMode::Offscreen;
      }
    } else {
      rt_->log().Warning("No display available (" + error + "): drawing offscreen instead");
      m = RenderMode::Offscreen;
      device_.reset();
    }
  }
  if (!device_ && m == RenderMode::Offscreen && !open(RenderMode::Offscreen, error)) {
    device_.reset();
    rt_->log().Error("No GL context (" + error + "): running without drawing");
    return mode_ = RenderMode::Null;
  }
  mode_ = m;
  screen_.AttachBackend(device_.get());
  rt_->log().Info(std::string("Drawing ") + RenderModeName(mode_) + " with " + device_->version);
  return mode_;
}

// --- registration ----------------------------------------------------------------

void Renderer::Add(MeshRenderer* r) {
  if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void Renderer::Remove(MeshRenderer* r) { RemoveFrom(renderers_, r); }
void Renderer::Add(Camera* c) {
  if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void Renderer::Remove(Camera* c) { RemoveFrom(cameras_, c); }
void Renderer::Add(Light* l) {
  if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
}
void Renderer::Remove(Light* l) { RemoveFrom(lights_, l); }
void Renderer::Add(Outline* o) {
  if (std::find(outlines_.begin(), outlines_.end(), o) == outlines_.end()) outlines_.push_back(o);
}
void Renderer::Remove(Outline* o) { RemoveFrom(outlines_, o); }

// --- frame -------------------------------------------------------------------------

void Renderer::OnFrameBegin() { renderedThisFrame_ = false; }

void Renderer::OnRender() { RenderNow(); }

void Renderer::RenderNow() {
  frameStats_ = {};
  if (!device_) {
    lastStats_ = frameStats_;
    return;
  }
  Device& d = *device_;
  d.MakeCurrent();
  int w = 0, h = 0;
  d.DrawableSize(w, h);
  if (w <= 0 || h <= 0) {
    lastStats_ = frameStats_;
    return;
  }
  d.ApplySwapInterval(quality_.vSyncCount());
  d.batchesUsed = 0;
  d.batchRebuilds = 0;
  d.EnsureTargets(w, h, quality_.antiAliasing());
  if (!d.depthProgram) {
    d.depthProgram.reset(d.BuildProgram(kDepthVertex, kDepthFragment, "depth"));
    d.maskProgram.reset(d.BuildProgram(kDepthVertex, kMaskFragment, "outline mask"));
    d.compositeProgram.reset(d.BuildProgram(kCompositeVertex, kCompositeFragment, "composite"));
    d.skyProgram.reset(d.BuildProgram(kCompositeVertex, kSkyFragment, "sky"));
    d.ditherShadowProgram.reset(d.BuildProgram(kDitherShadowVertex, kDitherShadowFragment, "fading shadow"));
  }
  auto fallbackMaterial = [] {
    static const std::shared_ptr<Material> kError = Material::MagentaFallback();
    return kError;
  }();

  // Everything that can be drawn this frame.
  std::unordered_set<const SceneObject*> marked;
  for (Outline* o : outlines_)
    if (o->isActiveAndEnabled()) marked.insert(&o->object());
  std::vector<Item> items;
  items.reserve(renderers_.size());
  for (MeshRenderer* r : renderers_) {
    if (!r->isActiveAndEnabled()) continue;
    std::shared_ptr<Mesh> mesh = r->drawnMesh();
    if (!mesh || mesh->triangles().empty()) continue;
    Item it{r, mesh, r->sharedMaterial(), r->transform().localToWorldMatrix(), r->bounds(), false, 0.0f, {}, {}, 0};
    if (!it.material || mesh->isFallback || it.material->isFallback) it.material = fallbackMaterial;
    it.colour = it.material->colour();
    if (it.material->isTransparent()) it.shadowCover = common::Clamp01(it.colour.a);
    it.kind = !batching_ ? 0 : keepBatches_ ? d.KindOf(mesh) : static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(mesh.get()));
    it.runKey = it.material->shader()->colourPerInstance ? std::pair<const void*, uint64_t>{nullptr, it.material->family()}
                                                          : std::pair<const void*, uint64_t>{it.material.get(), 0};
    if (!marked.empty())
      for (const Transform* t = &r->transform(); t; t = t->parent())
        if (marked.count(&t->object())) {
          it.outlined = true;
          break;
        }
    items.push_back(std::move(it));
  }

  // Lights: the brightest directional light, and the point lights.
  Frame f;
  Light* sun = nullptr;
  float sunPower = -1.0f;
  for (Light* l : lights_) {
    if (!l->isActiveAndEnabled()) continue;
    if (l->lightType == LightType::Directional) {
      float p = l->intensity * std::max({l->colour.r, l->colour.g, l->colour.b});
      if (p > sunPower) {
        sunPower = p;
        sun = l;
      }
    } else {
      f.points.push_back(l);
    }
  }
  std::vector<Camera*> cams = Camera::allCameras(*rt_);
  if (sun) {
    f.dirLightDir = sun->transform().forward().Normalized();
    f.dirLightColour = Vector3{sun->colour.r, sun->colour.g, sun->colour.b} * sun->intensity;
    if (quality_.shadows() != ShadowQuality::Disable && sun->shadows != LightShadows::None)
      f.shadowMode = (sun->shadows == LightShadows::Soft && quality_.shadows() == ShadowQuality::All) ? 2 : 1;
  }
  int shadowSize = f.shadowMode ? ShadowMapSize(quality_.shadowResolution()) : 16;
  d.EnsureShadowMap(shadowSize);
  f.shadowTexel = 1.0f / static_cast<float>(shadowSize);

  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // clockwise seen from the front, in our left-handed space
  glCullFace(GL_BACK);
  glBindVertexArray(d.vao);

  // Draws `list` with `prog` already in use: small meshes merged into one world-space batch,
  // the rest instanced by mesh. Each item's colour goes with it (per instance or per vertex);
  // a shader that reads the colour as a uniform has it set by its run's material instead.
  auto drawList = [&](const std::vector<const Item*>& list, GpuProgram& prog, bool shadowPass) {
    (void)prog;
    auto bindMesh = [&](GLuint vbo) {
      glBindBuffer(GL_ARRAY_BUFFER, vbo);
      GLsizei stride = sizeof(Vertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
      glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(c * 16));
        glVertexAttribDivisor(3 + c, 1);
      }
      glEnableVertexAttribArray(7);
      glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(64));
      glVertexAttribDivisor(7, 1);
      for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(8 + c);
        glVertexAttribPointer(8 + c, 3, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(offsetof(InstanceData, normal) + c * 12));
        glVertexAttribDivisor(8 + c, 1);
      }
    };
    auto uploadInstances = [&](const std::vector<InstanceData>& inst) {
      glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
      std::size_t bytes = inst.size() * sizeof(InstanceData);
      if (bytes > d.instanceVboSize) {
        d.instanceVboSize = std::max(bytes, d.instanceVboSize * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceVboSize), nullptr, GL_STREAM_DRAW);
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), inst.data());
    };
    // In the shadow map an item's alpha says how much of its shadow it casts.
    auto colourOf = [shadowPass](const Item& it) {
      common::Colour c = it.colour;
      if (shadowPass) c.a = it.shadowCover;
      return c;
    };
    auto instanceOf = [&](const Item& it) {
      InstanceData in;
      std::copy_n(it.model.Data(), 16, in.model);
      const common::Colour c = colourOf(it);
      in.colour[0] = c.r;
      in.colour[1] = c.g;
      in.colour[2] = c.b;
      in.colour[3] = c.a;
      NormalColumns(it.model, in.normal);
      return in;
    };
    std::vector<InstanceData>& inst = d.scratchInstances;
    if (!batching_) {
      for (const Item* it : list) {
        GpuMesh* g = d.MeshFor(it->mesh);
        inst.assign(1, instanceOf(*it));
        uploadInstances(inst);
        bindMesh(g->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
        d.Draw(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, 1, shadowPass);
      }
      return;
    }
    // Groups by mesh kind in the order of each kind's first item, items in list order, with
    // lists kept from frame to frame.
    auto& keys = d.scratchKeys;
    keys.clear();
    for (std::size_t i = 0; i < list.size(); ++i) keys.push_back({list[i]->kind, static_cast<uint32_t>(i)});
    std::sort(keys.begin(), keys.end());
    auto& groups = d.scratchGroups;
    groups.clear();
    for (std::size_t a = 0; a < keys.size();) {
      std::size_t b = a;
      while (b < keys.size() && keys[b].first == keys[a].first) ++b;
      groups.push_back({keys[a].second, static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
      a = b;
    }
    std::sort(groups.begin(), groups.end(), [](const Device::Group& x, const Device::Group& y) { return x.first < y.first; });
    std::vector<const Item*> merge;
    for (const Device::Group& grp : groups) {
      const Item& front = *list[grp.first];
      const std::size_t count = grp.end - grp.begin;
      bool instanced = front.mesh->vertexCount() > kBatchVertexLimit || count >= kInstanceShareThreshold;
      if (!instanced) {
        for (std::size_t k = grp.begin; k < grp.end; ++k) merge.push_back(list[keys[k].second]);
        continue;
      }
      // Every mesh of a kind has the same content: the first one's upload serves them all.
      GpuMesh* g = d.MeshFor(front.mesh);
      inst.clear();
      for (std::size_t k = grp.begin; k < grp.end; ++k) inst.push_back(instanceOf(*list[keys[k].second]));
      uploadInstances(inst);
      bindMesh(g->vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
      d.Draw(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count), shadowPass);
      ++frameStats_.instancedDraws;
    }
    if (merge.empty()) return;
    // The merged batch of this place in the frame's order is kept from the last frame while
    // every member is what it was built from; only a change rebuilds it.
    if (d.batchesUsed == d.batches.size()) d.batches.emplace_back();
    CachedBatch& cb = d.batches[d.batchesUsed++];
    bool same = keepBatches_ && cb.members.size() == merge.size() && cb.indexCount > 0;
    for (std::size_t k = 0; same && k < merge.size(); ++k) {
      const Item& it = *merge[k];
      const CachedBatch::Member& m = cb.members[k];
      same = m.mesh.get() == it.mesh.get() && m.version == it.mesh->version() && m.colour == colourOf(it) &&
             std::equal(it.model.Data(), it.model.Data() + 16, m.model.Data());
    }
    if (!same) {
      ++cb.rebuilds;
      ++d.batchRebuilds;
      std::vector<BatchVertex>& verts = d.scratchVerts;
      std::vector<GLuint>& idx = d.scratchIdx;
      verts.clear();
      idx.clear();
      cb.members.resize(merge.size());
      for (std::size_t k = 0; k < merge.size(); ++k) {
        const Item* it = merge[k];
        cb.members[k] = {it->mesh, it->mesh->version(), it->model, colourOf(*it)};
        GLuint base = static_cast<GLuint>(verts.size());
        const auto& v = it->mesh->vertices();
        const auto& n = it->mesh->normals();
        const auto& uv = it->mesh->uv();
        Matrix4 nm = NormalMatrix(it->model);
        const common::Colour c = colourOf(*it);
        for (std::size_t i = 0; i < v.size(); ++i) {
          Vector3 p = it->model.MultiplyPoint3x4(v[i]);
          Vector3 nn = (i < n.size() ? nm.MultiplyVector(n[i]) : Vector3{0, 1, 0}).Normalized();
          common::Vector2 t = i < uv.size() ? uv[i] : common::Vector2{};
          verts.push_back({p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a});
        }
        for (int i : it->mesh->triangles()) idx.push_back(base + static_cast<GLuint>(i));
      }
      if (!cb.vbo) glGenBuffers(1, &cb.vbo);
      if (!cb.ibo) glGenBuffers(1, &cb.ibo);
      glBindBuffer(GL_ARRAY_BUFFER, cb.vbo);
      std::size_t vb = verts.size() * sizeof(BatchVertex), ib = idx.size() * sizeof(GLuint);
      if (vb > cb.vboSize) {
        cb.vboSize = vb;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb), verts.data(), GL_DYNAMIC_DRAW);
      } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), verts.data());
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cb.ibo);
      if (ib > cb.iboSize) {
        cb.iboSize = ib;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib), idx.data(), GL_DYNAMIC_DRAW);
      } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), idx.data());
      }
      cb.indexCount = static_cast<GLsizei>(idx.size());
    }
    inst.clear();
    InstanceData identity{};
    std::copy_n(Matrix4::Identity().Data(), 16, identity.model);
    NormalColumns(Matrix4::Identity(), identity.normal);
    inst.push_back(identity);
    uploadInstances(inst);
    bindMesh(cb.vbo);
    // The batch's vertices carry their own colour; the place is already in world space.
    glBindBuffer(GL_ARRAY_BUFFER, cb.vbo);
    GLsizei stride = sizeof(BatchVertex);
    for (GLuint k = 0; k < 3; ++k) {
      static const int kSize[3] = {3, 3, 2};
      static const std::size_t kOffset[3] = {0, 12, 24};
      glVertexAttribPointer(k, kSize[k], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(kOffset[k]));
    }
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    glVertexAttribDivisor(7, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cb.ibo);
    d.Draw(GL_TRIANGLES, cb.indexCount, GL_UNSIGNED_INT, nullptr, 1, shadowPass);
    ++frameStats_.batches;
  };

  // --- shadow map -------------------------------------------------------------------
  if (f.shadowMode && !d.depthProgram->failed) {
    std::vector<const Item*> casters, fadingCasters;
    common::Bounds all{};
    bool any = false;
    for (const Item& it : items) {
      if (!it.renderer->castShadows || !it.material->castsShadows()) continue;
      (it.shadowCover < 1.0f ? fadingCasters : casters).push_back(&it);
      if (!any) all = it.bounds;
      else all.Encapsulate(it.bounds);
      any = true;
    }
    // Fit the map to the casters, or, in a large scene, to the region in front of the main camera.
    Vector3 centre = all.center;
    float radius = std::max(all.extents.Magnitude(), 1.0f);
    const float kMaxRadius = 30.0f;
    Camera* viewer = Camera::main(*rt_);
    if (!viewer && !cams.empty()) viewer = cams.front();
    if (radius > kMaxRadius && viewer) {
      centre = viewer->transform().position() + viewer->transform().forward() * (kMaxRadius * 0.6f);
      radius = kMaxRadius;
    }
    Vector3 eye = centre - f.dirLightDir * (radius + 50.0f);
    common::Quaternion rot = common::Quaternion::LookRotation(f.dirLightDir, std::fabs(f.dirLightDir.y) > 0.99f
                                                                                 ? Vector3::Forward()
                                                                                 : Vector3::Up());
    Matrix4 view = Matrix4::Rotation(rot.Inverse()) * Matrix4::Translation(-eye);
    f.lightViewProj = Matrix4::Orthographic(radius, 1.0f, 0.1f, 2.0f * radius + 100.0f) * view;
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    frameStats_.shadowMapSize = shadowSize;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(d.depthProgram->id);
    SetMatrix(*d.depthProgram, "u_viewProj", f.lightViewProj);
    if (!casters.empty()) drawList(casters, *d.depthProgram, true);
    if (!fadingCasters.empty() && !d.ditherShadowProgram->failed) {
      glUseProgram(d.ditherShadowProgram->id);
      SetMatrix(*d.ditherShadowProgram, "u_viewProj", f.lightViewProj);
      drawList(fadingCasters, *d.ditherShadowProgram, true);
    }
  }
  glActiveTexture(GL_TEXTURE15);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f.shadowMode == 2 ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f.shadowMode == 2 ? GL_LINEAR : GL_NEAREST);
  glActiveTexture(GL_TEXTURE0);

  // Sets the program's frame and material values.
  auto useMaterial = [&](const Material& m, GpuProgram& p, const Camera& cam, bool receiveShadows, bool blended) {
    glUseProgram(p.id);
    SetMatrix(p, "u_viewProj", cam.viewProjectionMatrix());
    SetMatrix(p, "u_lightViewProj", f.lightViewProj);
    auto v3 = [&](const char* n, Vector3 v) {
      GLint l = p.Uniform(n);
      if (l >= 0) glUniform3f(l, v.x, v.y, v.z);
    };
    v3("u_ambient", f.ambient);
    v3("u_dirLightDir", f.dirLightDir);
    v3("u_dirLightColour", f.dirLightColour);
    if (GLint l = p.Uniform("u_shadowMode"); l >= 0) glUniform1i(l, receiveShadows ? f.shadowMode : 0);
    if (GLint l = p.Uniform("u_shadowTexel"); l >= 0) glUniform1f(l, f.shadowTexel);
    if (GLint l = p.Uniform("u_time"); l >= 0) glUniform1f(l, static_cast<float>(rt_->time().time()));
    // The four point lights nearest the camera.
    std::vector<Light*> pts = f.points;
    Vector3 cp = cam.transform().position();
    std::sort(pts.begin(), pts.end(), [&](Light* a, Light* b) {
      return (a->transform().position() - cp).SqrMagnitude() < (b->transform().position() - cp).SqrMagnitude();
    });
    int n = static_cast<int>(std::min<std::size_t>(pts.size(), 4));
    if (GLint l = p.Uniform("u_pointCount"); l >= 0) glUniform1i(l, n);
    for (int i = 0; i < n; ++i) {
      std::string idx = "[" + std::to_string(i) + "]";
      v3(("u_pointPos" + idx).c_str(), pts[static_cast<std::size_t>(i)]->transform().position());
      const Light& L = *pts[static_cast<std::size_t>(i)];
      v3(("u_pointColour" + idx).c_str(), Vector3{L.colour.r, L.colour.g, L.colour.b} * L.intensity);
      if (GLint l = p.Uniform("u_pointRange" + idx); l >= 0) glUniform1f(l, L.range);
    }
    for (const auto& [name, c] : m.colours())
      if (GLint l = p.Uniform(name); l >= 0) glUniform4f(l, c.r, c.g, c.b, c.a);
    for (const auto& [name, v] : m.floats())
      if (GLint l = p.Uniform(name); l >= 0) glUniform1f(l, v);
    for (const auto& [name, v] : m.vectors())
      if (GLint l = p.Uniform(name); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
    for (std::size_t i = 0; i < p.samplers.size(); ++i) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, d.TextureFor(m.GetTexture(p.samplers[i]), quality_));
    }
    glActiveTexture(GL_TEXTURE0);
    switch (blended ? m.shader()->blend : BlendMode::Opaque) {
      case BlendMode::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        break;
      case BlendMode::Transparent:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        break;
    }
  };
  auto programOf = [&](const Material& m) -> GpuProgram* {
    GpuProgram* p = d.ProgramFor(m.shader(), m.shader()->path.empty() ? m.shader()->name : m.shader()->path);
    if (p->failed) p = d.ProgramFor(Shader::Fallback(), "error");
    return p->failed ? nullptr : p;
  };

  // --- cameras ----------------------------------------------------------------------
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* cam : cams) {
    Rect pr = cam->pixelRect();
    GLint vx = static_cast<GLint>(std::lround(pr.x)), vy = static_cast<GLint>(std::lround(pr.y));
    GLsizei vw = static_cast<GLsizei>(std::lround(pr.width)), vh = static_cast<GLsizei>(std::lround(pr.height));
    if (vw <= 0 || vh <= 0) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, d.sceneFbo);
    glViewport(vx, vy, vw, vh);
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    const auto& bg = cam->backgroundColour;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Matrix4 vp = cam->viewProjectionMatrix();
    if (cam->sky && d.skyProgram && !d.skyProgram->failed) {
      GpuProgram& sp = *d.skyProgram;
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glDisable(GL_CULL_FACE);  // the covering triangle winds the other way
      glDisable(GL_BLEND);
      glUseProgram(sp.id);
      SetMatrix(sp, "u_invViewProj", vp.Inverse());
      glUniform4f(sp.Uniform("u_viewport"), static_cast<float>(vx), static_cast<float>(vy), static_cast<float>(vw),
                  static_cast<float>(vh));
      const Vector3 eye = cam->transform().position();
      glUniform3f(sp.Uniform("u_eye"), eye.x, eye.y, eye.z);
      const auto& hz = cam->horizonColour;
      glUniform4f(sp.Uniform("u_zenith"), bg.r, bg.g, bg.b, 1.0f);
      glUniform4f(sp.Uniform("u_horizon"), hz.r, hz.g, hz.b, 1.0f);
      glBindVertexArray(d.emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++frameStats_.drawCalls;
      glBindVertexArray(d.vao);
      glEnable(GL_CULL_FACE);
      glDepthMask(GL_TRUE);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    std::vector<Plane> planes = FrustumPlanes(vp);
    Vector3 camPos = cam->transform().position(), camFwd = cam->transform().forward();
    std::vector<Item*> opaque, transparent, outlined;
    for (Item& it : items) {
      if (Outside(planes, it.bounds)) continue;
      ++frameStats_.objects;
      it.viewDepth = Vector3::Dot(it.bounds.center - camPos, camFwd);
      (it.material->drawsBlended() ? transparent : opaque).push_back(&it);
      if (it.outlined) outlined.push_back(&it);
    }
    // Opaque: one run per (material or family, shadow receiving).
    std::vector<std::pair<std::pair<const Material*, bool>, std::vector<const Item*>>> runs;
    std::map<std::pair<const void*, uint64_t>, std::size_t> runOf[2];
    for (Item* it : opaque) {
      bool rs = it->renderer->receiveShadows;
      auto [found, fresh] = runOf[rs].try_emplace(it->runKey, runs.size());
      if (fresh) runs.push_back({{it->material.get(), rs}, {}});
      runs[found->second].second.push_back(it);
    }
    for (auto& [key, list] : runs) {
      GpuProgram* p = programOf(*key.first);
      if (!p) continue;
      useMaterial(*key.first, *p, *cam, key.second, false);
      drawList(list, *p, false);
    }
    // Transparent: far to near; neighbours with the same material still draw together. Fading
    // solids of one material (or family) draw as one run at the depth of their farthest member,
    // since their depth-first pass hides what of them lies behind anyway: pieces of two broken
    // objects that lie among each other then no longer split into runs that blend over each other.
    std::unordered_map<std::pair<const void*, uint64_t>, float, RunKeyHash> fadingDepth;
    for (Item* it : transparent) {
      if (!it->material->shader()->opaqueAtFullAlpha) continue;
      auto [at, fresh] = fadingDepth.try_emplace(it->runKey, it->viewDepth);
      if (!fresh) at->second = std::max(at->second, it->viewDepth);
    }
    for (Item* it : transparent)
      if (it->material->shader()->opaqueAtFullAlpha) it->viewDepth = fadingDepth[it->runKey];
    std::stable_sort(transparent.begin(), transparent.end(), [](const Item* a, const Item* b) {
      if (a->material->renderQueue != b->material->renderQueue) return a->material->renderQueue < b->material->renderQueue;
      if (a->viewDepth != b->viewDepth) return a->viewDepth > b->viewDepth;
      return a->runKey < b->runKey;
    });
    for (std::size_t i = 0; i < transparent.size();) {
      std::size_t j = i;
      std::vector<const Item*> run;
      while (j < transparent.size() && transparent[j]->runKey == transparent[i]->runKey &&
             transparent[j]->material->renderQueue == transparent[i]->material->renderQueue &&
             transparent[j]->renderer->receiveShadows == transparent[i]->renderer->receiveShadows)
        run.push_back(transparent[j++]);
      const Material& m = *transparent[i]->material;
      if (GpuProgram* p = programOf(m)) {
        useMaterial(m, *p, *cam, transparent[i]->renderer->receiveShadows, true);
        if (m.shader()->opaqueAtFullAlpha) {
          // Fading solids: their nearest surface first, depth only, then their colour where it
          // lies, so only the front of the run blends over what is behind it and the faces
          // inside (a piece's neighbours, a cut object's inner faces) stay hidden as they were
          // while solid. The pass runs over the whole run so it stays in its batch; pieces of
          // the run behind one another hide each other as solids would, at the price of not
          // seeing a fading piece through another one. Both passes use the same program and
          // vertices, so the colour pass meets exactly the depths the first one wrote.
          const std::size_t firstBatch = d.batchesUsed;
          glDisable(GL_BLEND);
          glDepthMask(GL_TRUE);
          glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
          drawList(run, *p, false);
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          glEnable(GL_BLEND);
          glDepthMask(GL_FALSE);
          glDepthFunc(GL_LEQUAL);
          d.batchesUsed = firstBatch;  // the colour pass draws the very batches just drawn
          drawList(run, *p, false);
          glDepthFunc(GL_LESS);
        } else {
          drawList(run, *p, false);
        }
      }
      i = j;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // Outline mask: the silhouettes of marked objects, seen through anything in front.
    OutlineEffect* outline = cam->GetComponent<OutlineEffect>();
    bool drawOutline = outline && outline->isActiveAndEnabled() && !outlined.empty() && !d.maskProgram->failed;
    if (drawOutline) {
      d.EnsureMask();
      glBindFramebuffer(GL_FRAMEBUFFER, d.maskFbo);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
      glDisable(GL_DEPTH_TEST);
      glDisable(GL_CULL_FACE);
      glUseProgram(d.maskProgram->id);
      SetMatrix(*d.maskProgram, "u_viewProj", vp);
      drawList(std::vector<const Item*>(outlined.begin(), outlined.end()), *d.maskProgram, false);
      glEnable(GL_CULL_FACE);
    }

    // Resolve this camera's part and put it on screen through the effects.
    if (d.resolves()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, d.sceneFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
      glBlitFramebuffer(vx, vy, vx + vw, vy + vh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the covering triangle winds the other way
    GreyscaleEffect* grey = cam->GetComponent<GreyscaleEffect>();
    GpuProgram& cp = *d.compositeProgram;
    if (!cp.failed) {
      glUseProgram(cp.id);
      glUniform2f(cp.Uniform("u_targetSize"), static_cast<float>(w), static_cast<float>(h));
      glUniform1i(cp.Uniform("u_outline"), drawOutline ? 1 : 0);
      if (drawOutline) {
        const auto& lc = outline->lineColour0;
        glUniform4f(cp.Uniform("u_lineColour"), lc.r, lc.g, lc.b, lc.a);
        glUniform1f(cp.Uniform("u_lineWidth"), common::Clamp(outline->lineThickness, 1.0f, 4.0f));
      }
      glUniform1f(cp.Uniform("u_grey"), grey && grey->isActiveAndEnabled() ? common::Clamp01(grey->strength) : 0.0f);
      for (std::size_t i = 0; i < cp.samplers.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, cp.samplers[i] == "u_mask" ? d.maskTex : d.resolveTex);
      }
      glBindVertexArray(d.emptyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++frameStats_.drawCalls;
      glBindVertexArray(d.vao);
      // The next camera draws into resolveTex: it must not stay bound for sampling.
      for (std::size_t i = 0; i < cp.samplers.size(); ++i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glBindTexture(GL_TEXTURE_2D, 0);
      }
      glActiveTexture(GL_TEXTURE0);
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
  }

  // Leave the screen bound for the GUI pass.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, w, h);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  d.ReleaseUnusedBatches();
  frameStats_.batchRebuilds = d.batchRebuilds;
  d.CollectGarbage();
  renderedThisFrame_ = true;
  lastStats_ = frameStats_;
}

void Renderer::OnFrameEnd() {
  if (!device_) {
    captures_.clear();
    return;
  }
  device_->MakeCurrent();
  WritePendingCaptures();
  SDL_GL_SwapWindow(device_->window);
}

bool Renderer::CaptureScreenshot(const std::string& path, int superSize) {
  if (path.empty()) {
    rt_->log().Error("Screen capture needs a file name");
    return false;
  }
  if (!device_) {
    rt_->log().Error("Screen capture to \"" + path + "\" is not possible: nothing is drawn (no GL context)");
    return false;
  }
  captures_.push_back({path, std::clamp(superSize, 1, 8)});
  return true;
}

namespace {

// Screen rows read back at a time: a capture never holds the whole screen, only this band, one
// widened row and the encoder's state, a few hundred KiB at any screen size.
constexpr int kCaptureBandRows = 16;

// The screen (the framebuffer bound for reading) to a PNG at `path`, each pixel `s` x `s` times.
bool WriteCapturePng(const std::string& path, int w, int h, int s, std::string& error) {
  CaptureFile file(path);
  if (!file.open()) {
    error = file.error();
    return false;
  }
  const int ow = w * s, oh = h * s;
  PngEncoder png(ow, oh, [&file](const uint8_t* bytes, std::size_t size) { return file.Write(bytes, size); });
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<uint8_t> band(row * static_cast<std::size_t>(std::min(h, kCaptureBandRows)));
  std::vector<uint8_t> widened(s > 1 ? static_cast<std::size_t>(ow) * 4 : 0);
  for (int top = 0; top < h && !png.failed(); top += kCaptureBandRows) {
    const int n = std::min(kCaptureBandRows, h - top);
    // GL counts rows from the bottom and a PNG from the top: read the band that holds the next
    // picture rows and walk it backwards, so nothing is copied to turn it over.
    glReadPixels(0, h - top - n, w, n, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    for (int i = n - 1; i >= 0 && !png.failed(); --i) {
      uint8_t* src = band.data() + static_cast<std::size_t>(i) * row;
      for (std::size_t a = 3; a < row; a += 4) src[a] = 255;  // what shows is opaque
      const uint8_t* out = src;
      if (s > 1) {
        for (int x = 0; x < ow; ++x)
          std::copy_n(src + static_cast<std::size_t>(x / s) * 4, 4, widened.data() + static_cast<std::size_t>(x) * 4);
        out = widened.data();
      }
      for (int k = 0; k < s; ++k) png.AddRow(out);
    }
  }
  if (!png.Finish()) {
    error = !file.error().empty() ? file.error() : "PNG encoding failed: " + png.error();
    return false;
  }
  if (!file.Commit()) {
    error = file.error();
    return false;
  }
  return true;
}

}  // namespace

void Renderer::WritePendingCaptures() {
  if (captures_.empty()) return;
  int w = 0, h = 0;
  device_->DrawableSize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (const Capture& c : captures_) {
    const int s = c.superSize;
    std::string error;
    if (WriteCapturePng(c.path, w, h, s, error)) {
      ++capturesWritten_;
      rt_->log().Info("Screen captured to " + c.path + " (" + std::to_string(w * s) + " x " + std::to_string(h * s) + ")");
    } else {
      rt_->log().Error("Cannot write screen capture \"" + c.path + "\": " + error);
    }
  }
  captures_.clear();
}

// --- installation --------------------------------------------------------------------

Renderer& RendererOf(engine::Runtime& rt) {
  if (Renderer* r = rt.Service<Renderer>()) return *r;
  RegisterRenderLoaders(rt);
  return *rt.AddService(std::make_unique<Renderer>(rt));
}

Renderer& InstallRenderer(engine::Runtime& rt, RenderMode mode, const RenderOptions& options) {
  Renderer& r = RendererOf(rt);
  r.Start(mode, options);
  return r;
}

void RegisterRenderTypes(engine::TypeRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<MeshFilter>("MeshFilter");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  registry.Register<Light>("Light");
  registry.Register<BulletHolePool>("BulletHolePool");
  registry.Register<ParticleEffect>("ParticleEffect");
  registry.Register<ParticleBatch>("ParticleBatch");
  registry.Register<Outline>("Outline");
  registry.Register<OutlineEffect>("OutlineEffect");
  registry.Register<GreyscaleEffect>("GreyscaleEffect");
}

}  // namespace engine::render
