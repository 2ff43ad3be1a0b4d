#pragma once
// Inside the renderer: the SDL window, the GL context and every GL object. Only Renderer.cpp
// and Device.cpp include this.
#include <epoxy/gl.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Colour.h"
#include "common/Matrix4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine::render {

class Material;
class Mesh;
class Shader;
class Texture;

struct GpuProgram {
  GLuint id = 0;
  bool failed = false;
  std::unordered_map<std::string, GLint> uniforms;
  std::vector<std::string> samplers;  // sampler uniforms in unit order
  GLint Uniform(const std::string& name);
};

struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  uint64_t version = 0;
  GLuint vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  std::weak_ptr<const Texture> owner;
  uint64_t version = 0;
  int reduction = -1;
  int aniso = -1;
  GLuint id = 0;
};

// Interleaved vertex: position, normal, uv.
struct Vertex {
  float px, py, pz, nx, ny, nz, u, v;
};

// A merged batch's vertex: world position, normal, uv and its member's colour.
struct BatchVertex {
  float px, py, pz, nx, ny, nz, u, v, r, g, b, a;
};

// One instance of a mesh: its model matrix (four columns) and colour.
struct InstanceData {
  float model[16];
  float colour[4];
  // The inverse transpose of the model's upper 3x3, columns first. Worked out here once per
  // instance: the software driver pays dearly for an inverse in every vertex.
  float normal[9];
};

// A merged batch kept across frames: rebuilt only when its members (mesh, mesh version, place,
// colour) differ from what it was built from.
struct CachedBatch {
  struct Member {
    std::shared_ptr<const Mesh> mesh;  // held, so its address cannot come back for another mesh
    uint64_t version = 0;
    common::Matrix4 model;
    common::Colour colour;
  };
  std::vector<Member> members;
  GLuint vbo = 0, ibo = 0;
  std::size_t vboSize = 0, iboSize = 0;
  GLsizei indexCount = 0;
  int rebuilds = 0;
};

struct Renderer::Device final : ScreenBackend {
  Device(engine::Runtime& runtime, DrawStats& frameStats) : rt(&runtime), stats(&frameStats) {}
  ~Device() override;

  // Window and context; false (with `error`) when either cannot be made.
  bool Open(RenderMode mode, const RenderOptions& options, std::string& error);
  void MakeCurrent();

  // ScreenBackend
  void DrawableSize(int& w, int& h) const override;
  bool SetFullScreen(bool on) override;
  bool SetSize(int w, int h, int refreshRate, bool fullScreen) override;
  std::vector<Resolution> DisplayModes() const override;
  Resolution DesktopMode() const override;

  // Drawing helpers (Renderer.cpp).
  GpuProgram* ProgramFor(const std::shared_ptr<Shader>& shader, const std::string& label);
  GpuProgram* BuildProgram(const std::string& vertex, const std::string& fragment, const std::string& label);
  GpuMesh* MeshFor(const std::shared_ptr<Mesh>& mesh);
  GLuint TextureFor(const std::shared_ptr<Texture>& tex, const QualitySettings& q);
  void EnsureTargets(int w, int h, int samples);
  // The outline mask at the size of the targets, made on the first frame that draws an outline:
  // most scenes never outline anything and need not hold a screen-sized texture for it.
  void EnsureMask();
  // Whether the scene is drawn multisampled and must be resolved into resolveTex; without
  // multisampling it is drawn straight into resolveTex.
  bool resolves() const { return targetSamples > 0; }
  void EnsureShadowMap(int size);
  void ApplySwapInterval(int count);
  void CollectGarbage();
  void Draw(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances, bool shadow);

  engine::Runtime* rt;
  DrawStats* stats;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  bool videoInit = false;
  bool hasAniso = false;
  float maxAniso = 1.0f;
  int maxSamples = 0;
  int swapInterval = -1;
  std::string version;

  GLuint vao = 0, emptyVao = 0;
  GLuint batchVbo = 0, batchIbo = 0, instanceVbo = 0;
  std::size_t batchVboSize = 0, batchIboSize = 0, instanceVboSize = 0;
  GLuint whiteTex = 0;

  // Scene colour and depth; a multisampled colour is resolved into resolveTex, a single-sampled
  // scene draws into resolveTex itself; outline mask.
  int targetW = 0, targetH = 0, targetSamples = -1;
  GLuint sceneFbo = 0, sceneColour = 0, sceneDepth = 0;
  GLuint resolveFbo = 0, resolveTex = 0;
  GLuint maskFbo = 0, maskTex = 0;
  int maskW = 0, maskH = 0;
  int shadowSize = 0;
  GLuint shadowFbo = 0, shadowTex = 0;

  std::unordered_map<const Shader*, std::pair<std::weak_ptr<const Shader>, GpuProgram>> programs;
  std::unique_ptr<GpuProgram> depthProgram, maskProgram, compositeProgram, fallbackProgram;
  std::unique_ptr<GpuProgram> skyProgram, ditherShadowProgram;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  uint64_t frames = 0;
  // Merged batches by their place in the frame's drawing order; those beyond the frame's count
  // are freed at its end.
  std::vector<CachedBatch> batches;
  std::size_t batchesUsed = 0;
  int batchRebuilds = 0;
  void ReleaseUnusedBatches();
  // Meshes of the same content (the wall kit gives every brick its own box) are one kind and
  // draw instanced together; the kind is worked out again only when a mesh changes.
  struct MeshKind {
    std::weak_ptr<const Mesh> owner;
    uint64_t version = 0;
    uint64_t kind = 0;
  };
  struct KindExemplar {
    std::weak_ptr<const Mesh> mesh;
    uint64_t version = 0;
    uint64_t kind = 0;
  };
  std::unordered_map<const Mesh*, MeshKind> meshKinds;
  std::unordered_map<uint64_t, std::vector<KindExemplar>> kindsByContent;
  uint64_t nextKind = 1;
  uint64_t KindOf(const std::shared_ptr<Mesh>& mesh);
  // Scratch lists reused frame after frame.
  std::vector<std::pair<uint64_t, uint32_t>> scratchKeys;
  struct Group {
    uint32_t first, begin, end;
  };
  std::vector<Group> scratchGroups;
  std::vector<BatchVertex> scratchVerts;
  std::vector<GLuint> scratchIdx;
  std::vector<InstanceData> scratchInstances;
};

}  // namespace engine::render
