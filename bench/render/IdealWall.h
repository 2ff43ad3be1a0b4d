/*
 * Build turns a scene snapshot into GPU objects: each renderer's mesh is looked up by shape, its
 * geometry uploaded the first time that shape appears, and its transform and colour appended to
 * the shape's instance list. Frame then replays those buffers twice, first into a depth texture
 * from the sun's side and then to the window, where the lit program reads that texture. Build must
 * have returned true before Frame is called, and the renderer's GL context must be current for
 * both. The camera and sun are read anew on each Frame, while the instances stay as Build found
 * them.
 */
#pragma once
// The ideal way to draw a scene that stands still: every mesh kind's instances uploaded once,
// then per frame one instanced draw per kind in the shadow map and one on screen, with the
// renderer's own lit shader and nothing worked out on the CPU. The render benchmark sets the
// renderer's frame against it, so the ratio shows what our per-frame work (gathering renderers,
// grouping kinds, culling, fitting the shadow map, uploading instances) adds over the driver's.
//
// What it leaves out, and the renderer does each frame: the runtime's own frame (clock and
// hooks), the multisampled scene target with its resolve and the composite pass to the screen
// (one full-screen triangle), and the point-light and material uniforms; these are fixed costs
// that do not grow with the number of bodies. Kinds are told apart by vertex count and size,
// which is enough for the wall's two boxes.
#include <epoxy/gl.h>

#include <SDL.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/Matrix4.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace idealwall {

using common::Matrix4;
using common::Vector3;

// Uploaded as raw bytes, so the field order and sizes are the buffer layout: 33 floats or 132
// bytes, with model at byte 0, colour at 64 and normal at 80.
struct Instance {
  float model[16];
  float colour[4];
  float normal[9];
};

// The version line is put in front here, so a body must not carry its own. A failed compile is
// only printed, and the shader is returned all the same.
inline GLuint Compile(GLenum kind, const std::string& body) {
  const std::string src = "#version 330 core\n" + body;
  const char* text = src.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) std::fprintf(stderr, "ideal wall: a shader does not compile\n");
  return s;
}

inline GLuint Link(const std::string& vertex, const std::string& fragment) {
  GLuint p = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader still attached is only marked for deletion, so the program keeps both until it is
  // deleted itself.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return p;
}

class IdealWall {
 public:
  // Takes the renderers, camera and sun of a scene the renderer has drawn at least once (its
  // context is current afterwards).
  bool Build(engine::render::Renderer& renderer) {
    using namespace engine::render;
    if (!renderer.MakeContextCurrent() || renderer.cameras().empty()) return false;
    camera_ = renderer.cameras().front();
    // There is no break, so with several directional lights the last one in the list is used.
    for (Light* l : renderer.lights())
      if (l->lightType == LightType::Directional) sun_ = l;
    if (!sun_) return false;
    std::map<std::tuple<int, float, float, float>, Kind*> byShape;
    for (MeshRenderer* r : renderer.renderers()) {
      std::shared_ptr<Mesh> mesh = r->drawnMesh();
      if (!mesh) continue;
      const Vector3 size = mesh->bounds().extents;
      // A new key inserts a null pointer, and the reference lets the block below fill it in place.
      // The sizes are compared exactly, which works because equal boxes are built from the same
      // numbers: 2,000 bricks end up in one kind, the ground in another.
      Kind*& kind = byShape[{mesh->vertexCount(), size.x, size.y, size.z}];
      if (!kind) {
        kinds_.push_back(std::make_unique<Kind>());
        kind = kinds_.back().get();
        Upload(*kind, *mesh);
      }
      // The matrix is copied once, so an object that moves after Build is still drawn at its old
      // place.
      Matrix4 m = r->transform().localToWorldMatrix();
      Instance in{};
      std::copy_n(m.Data(), 16, in.model);
      common::Colour c = r->sharedMaterial()->colour();
      in.colour[0] = c.r, in.colour[1] = c.g, in.colour[2] = c.b, in.colour[3] = c.a;
      Normal(m, in.normal);
      kind->instances.push_back(in);
    }
    std::shared_ptr<Shader> lit = Shader::Find("Lit");
    litProgram_ = Link(lit->vertexSource, lit->fragmentSource);
    depthProgram_ = Link(R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 a_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * a_model * vec4(a_position, 1.0); }
)",
                         "void main() {}\n");
    // This waits until every renderer has been sorted, since each buffer is sized from its kind's
    // finished instance list.
    for (auto& k : kinds_) {
      glBindVertexArray(k->vao);
      glGenBuffers(1, &k->instanceVbo);
      glBindBuffer(GL_ARRAY_BUFFER, k->instanceVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(k->instances.size() * sizeof(Instance)), k->instances.data(),
                   GL_STATIC_DRAW);
      // A mat4 attribute takes four consecutive locations of one vec4 each, so the model fills 3
      // to 6 at bytes 0, 16, 32 and 48. Colour follows at 7 and the three normal vectors at 8 to
      // 10; these numbers must match the locations the shaders declare.
      for (GLuint c = 0; c < 4; ++c) Attribute(3 + c, 4, offsetof(Instance, model) + c * 16);
      Attribute(7, 4, offsetof(Instance, colour));
      for (GLuint c = 0; c < 3; ++c) Attribute(8 + c, 3, offsetof(Instance, normal) + c * 12);
    }
    shadowSize_ = ShadowMapSize(renderer.quality().shadowResolution());
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Lookups through a shadow sampler return the result of a depth comparison rather than the
    // stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // One white texel serves as the main texture for every kind. At 1x1 it is already a full
    // mipmap chain, so the default filter works.
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return true;
  }

  // One frame: the shadow map, the scene on screen, the swap.
  void Frame() {
    const Vector3 dir = sun_->transform().forward().Normalized();
    const float radius = 30.0f;
    // The shadow volume is centred 18 units ahead of the camera (30 * 0.6). The eye sits 80 units
    // back from there against the light, and the far plane at 160 puts the centre midway in depth.
    Vector3 centre = camera_->transform().position() + camera_->transform().forward() * (radius * 0.6f);
    Vector3 eye = centre - dir * (radius + 50.0f);
    common::Quaternion rot = common::Quaternion::LookRotation(dir, Vector3::Up());
    Matrix4 lightViewProj = Matrix4::Orthographic(radius, 1.0f, 0.1f, 2.0f * radius + 100.0f) *
                            Matrix4::Rotation(rot.Inverse()) * Matrix4::Translation(-eye);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Clearing depth obeys this mask, so it must be on before the glClear calls below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "u_viewProj"), 1, GL_FALSE, lightViewProj.Data());
    DrawKinds();

    int w = 0, h = 0;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GL_GetDrawableSize(window, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    const auto& bg = camera_->backgroundColour;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(litProgram_);
    auto loc = [&](const char* n) { return glGetUniformLocation(litProgram_, n); };
    glUniformMatrix4fv(loc("u_viewProj"), 1, GL_FALSE, camera_->viewProjectionMatrix().Data());
    glUniformMatrix4fv(loc("u_lightViewProj"), 1, GL_FALSE, lightViewProj.Data());
    glUniform3f(loc("u_ambient"), 0.28f, 0.30f, 0.34f);
    glUniform3f(loc("u_dirLightDir"), dir.x, dir.y, dir.z);
    const float k = sun_->intensity;
    glUniform3f(loc("u_dirLightColour"), sun_->colour.r * k, sun_->colour.g * k, sun_->colour.b * k);
    glUniform1i(loc("u_shadowMode"), 2);
    glUniform1f(loc("u_shadowTexel"), 1.0f / static_cast<float>(shadowSize_));
    glUniform1i(loc("u_pointCount"), 0);
    glUniform1i(loc("_MainTex"), 0);
    // The sampler units must agree with the bindings that follow: the shadow map on 15, the white
    // texel on 0.
    glUniform1i(loc("u_shadowMap"), 15);
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white_);
    DrawKinds();
    glBindVertexArray(0);
    SDL_GL_SwapWindow(window);
  }

  // Each kind is drawn once per pass, so the wall's two kinds give 4.
  int drawCalls() const { return 2 * static_cast<int>(kinds_.size()); }

 private:
  // The instances are kept after the upload because their count is the instance count of each
  // draw.
  struct Kind {
    GLuint vao = 0, vbo = 0, ibo = 0, instanceVbo = 0;
    GLsizei indexCount = 0;
    std::vector<Instance> instances;
  };

  // Records into the bound vertex array and takes its data from the bound GL_ARRAY_BUFFER, so both
  // must be bound first. The divisor of 1 advances the attribute once per instance instead of once
  // per vertex.
  static void Attribute(GLuint at, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
    glVertexAttribDivisor(at, 1);
  }

  // Builds the inverse transpose of the upper 3x3 from cross products divided by the determinant,
  // which keeps normals perpendicular under uneven scale. For the ground's scale of 40, 1, 40 the
  // determinant is 1600 and the first vector becomes 40 / 1600 = 0.025. The matrix must be
  // invertible, as a zero scale would divide by zero.
  static void Normal(const Matrix4& m, float out[9]) {
    const Vector3 a{m.m[0][0], m.m[0][1], m.m[0][2]}, b{m.m[1][0], m.m[1][1], m.m[1][2]}, c{m.m[2][0], m.m[2][1], m.m[2][2]};
    const Vector3 cols[3] = {Vector3::Cross(b, c), Vector3::Cross(c, a), Vector3::Cross(a, b)};
    const float inv = 1.0f / Vector3::Dot(a, cols[0]);
    for (int i = 0; i < 3; ++i) {
      out[i * 3] = cols[i].x * inv;
      out[i * 3 + 1] = cols[i].y * inv;
      out[i * 3 + 2] = cols[i].z * inv;
    }
  }

  static void Upload(Kind& k, const engine::render::Mesh& mesh) {
    std::vector<float> v;
    const auto& p = mesh.vertices();
    const auto& n = mesh.normals();
    const auto& uv = mesh.uv();
    for (std::size_t i = 0; i < p.size(); ++i) {
      // A mesh with fewer normals or texture coordinates than vertices gets an upward normal and
      // zero coordinates for the rest.
      Vector3 nn = i < n.size() ? n[i] : Vector3{0, 1, 0};
      common::Vector2 t = i < uv.size() ? uv[i] : common::Vector2{};
      v.insert(v.end(), {p[i].x, p[i].y, p[i].z, nn.x, nn.y, nn.z, t.x, t.y});
    }
    std::vector<GLuint> idx(mesh.triangles().begin(), mesh.triangles().end());
    glGenVertexArrays(1, &k.vao);
    glBindVertexArray(k.vao);
    glGenBuffers(1, &k.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, k.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    const int sizes[3] = {3, 3, 2};
    // Byte offsets into a 32-byte vertex: position at 0, normal after three floats, texture
    // coordinates after six.
    const std::size_t offsets[3] = {0, 12, 24};
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[a]));
    }
    glGenBuffers(1, &k.ibo);
    // The index buffer binding is stored in the vertex array, so it has to be made while k.vao is
    // bound; DrawKinds then binds only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, k.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(), GL_STATIC_DRAW);
    k.indexCount = static_cast<GLsizei>(idx.size());
  }

  // The caller sets the framebuffer, program and uniforms first. Both programs can share the
  // vertex arrays because they read position and model from the same locations.
  void DrawKinds() {
    for (auto& k : kinds_) {
      glBindVertexArray(k->vao);
      glDrawElementsInstanced(GL_TRIANGLES, k->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(k->instances.size()));
    }
  }

  // Borrowed from the scene, which must outlive the calls to Frame.
  engine::render::Camera* camera_ = nullptr;
  engine::render::Light* sun_ = nullptr;
  // Held by pointer so that the addresses Build keeps in its shape map stay valid as the vector
  // grows.
  std::vector<std::unique_ptr<Kind>> kinds_;
  GLuint litProgram_ = 0, depthProgram_ = 0, shadowFbo_ = 0, shadowTex_ = 0, white_ = 0;
  int shadowSize_ = 1024;
};

}  // namespace idealwall
