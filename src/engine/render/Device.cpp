/*
 * Owns the window, the GL context and the GPU objects that drawing needs. Open comes first, and
 * the other GL work relies on the context it leaves current. Programs, meshes and textures are
 * built on first use and cached by the address of their source object; a weak pointer beside each
 * entry tells the same object from a new one at a reused address, and version numbers show when a
 * mesh or texture must be uploaded again. Render targets are rebuilt only when their size or
 * sample count changes. CollectGarbage drops the meshes and textures whose source is gone, and the
 * destructor frees the rest.
 */
#include "engine/render/Device.h"

#include <cstring>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// SDL and Mesa want a runtime folder; a headless machine often has none.
void EnsureRuntimeDir() {
  // A folder the environment already names is kept.
  if (std::getenv("XDG_RUNTIME_DIR")) return;
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  std::string tmpl = (base / "sandbox-runtime-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a writable copy that ends in
  // a null character. If it fails, the variable stays unset.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data())) setenv("XDG_RUNTIME_DIR", buf.data(), 0);
}

// A screen-sized colour texture, read back texel for texel (no filtering, no wrap), as the
// colour attachment of `fbo`. Leaves `fbo` bound.
void AttachScreenTexture(GLuint fbo, GLuint tex, int w, int h) {
  glBindTexture(GL_TEXTURE_2D, tex);
  // Null data reserves storage without filling it. A second call with the same texture replaces
  // the storage, which is how the targets change size.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has one level only. GL's default minifying filter expects mip levels and would
  // leave it incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

// Returns 0 on failure, with the compiler's message in `log`, cut to what the buffer holds. On
// success `log` is left alone and the caller must delete the shader.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetShaderInfoLog(s, sizeof buf, &n, buf);
    log = std::string(buf, static_cast<std::size_t>(n));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Asks GL once for each name and remembers the answer. That includes -1, the location of a name
// the linked program does not use, which the glUniform calls ignore.
GLint GpuProgram::Uniform(const std::string& name) {
  auto it = uniforms.find(name);
  if (it != uniforms.end()) return it->second;
  GLint loc = glGetUniformLocation(id, name.c_str());
  uniforms.emplace(name, loc);
  return loc;
}

// The order matters: GL objects can be deleted only while the context exists, the context goes
// before its window, and the video subsystem goes last. GL ignores the name 0 in the delete calls,
// so targets that were not created need no test of their own.
Renderer::Device::~Device() {
  if (context) {
    MakeCurrent();
    for (auto& [k, p] : programs)
      if (p.second.id) glDeleteProgram(p.second.id);
    for (auto* p : {depthProgram.get(), maskProgram.get(), compositeProgram.get(), fallbackProgram.get(), skyProgram.get(),
                    ditherShadowProgram.get()})
      if (p && p->id) glDeleteProgram(p->id);
    for (auto& [k, m] : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    GLuint buffers[] = {batchVbo, batchIbo, instanceVbo};
    glDeleteBuffers(3, buffers);
    // With no batch counted as used, ReleaseUnusedBatches deletes them all.
    batchesUsed = 0;
    ReleaseUnusedBatches();
    GLuint vaos[] = {vao, emptyVao};
    glDeleteVertexArrays(2, vaos);
    GLuint texs[] = {whiteTex, resolveTex, maskTex, shadowTex};
    glDeleteTextures(4, texs);
    GLuint rbs[] = {sceneColour, sceneDepth};
    glDeleteRenderbuffers(2, rbs);
    GLuint fbos[] = {sceneFbo, resolveFbo, maskFbo, shadowFbo};
    glDeleteFramebuffers(4, fbos);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Starts video, tries the preferred kind of context and then the other, checks the version, and
// creates the objects that all drawing shares. On false, `error` holds the reason, and what was
// made up to that point stays in the members for the destructor to free.
bool Renderer::Device::Open(RenderMode mode, const RenderOptions& options, std::string& error) {
  EnsureRuntimeDir();
  // Overrides SDL_VIDEODRIVER too: a machine whose environment names a driver it cannot start
  // (x11 without a display) must still draw offscreen.
  if (mode == RenderMode::Offscreen)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.offscreenDriver.c_str(), SDL_HINT_OVERRIDE);
  // Phones stay in landscape whichever way they are held.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  // The message is read at once, before the next SDL call can replace it.
  if (!started) error = std::string("video start failed: ") + SDL_GetError();
  // Only this start wanted the driver; a later window start picks its own again.
  if (mode == RenderMode::Offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!started) return false;
  videoInit = true;

  // Makes a window and a context of one kind. The window is made anew for each try because SDL
  // wants the GL attributes set before the window is created. A failed try leaves `window` null
  // again, so the second one starts from the same state.
  auto tryContext = [&](bool es) -> bool {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws into its own targets; the window only takes the finished picture and the
    // GUI on top, so a depth and stencil buffer the size of the screen would never be used.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // SDL ties a context to a window, so offscreen drawing needs one as well; it is just not
    // shown.
    if (mode == RenderMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
    if (!window) {
      error = std::string("no window: ") + SDL_GetError();
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      error = std::string("no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
      SDL_DestroyWindow(window);
      window = nullptr;
      return false;
    }
    gles = es;
    return true;
  };
  bool ok = tryContext(options.preferGles) || tryContext(!options.preferGles);
  if (!ok) return false;
  if (mode == RenderMode::Offscreen) {
    // Offscreen renderers come and go many times in one process (tools, tests). One extra hold
    // on the GL library keeps the driver loaded between them instead of reloading it each time,
    // and keeps the driver's own allocations attributable under the leak checker.
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
  }
  MakeCurrent();
  // From here on the flag follows the context that was really obtained. BuildProgram picks its
  // GLSL header by it.
  gles = !epoxy_is_desktop_gl();
  // epoxy gives the version as ten times the major number plus the minor: 33 is 3.3.
  int ver = epoxy_gl_version();
  if ((gles && ver < 30) || (!gles && ver < 33)) {
    error = "GL version " + std::to_string(ver / 10) + "." + std::to_string(ver % 10) + " is too old";
    return false;
  }
  version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  hasAniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
             epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  // The limit may be asked for only when the extension is there; without it TextureFor leaves
  // anisotropy alone.
  if (hasAniso) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);

  glGenVertexArrays(1, &vao);
  glGenVertexArrays(1, &emptyVao);
  glGenBuffers(1, &batchVbo);
  glGenBuffers(1, &batchIbo);
  glGenBuffers(1, &instanceVbo);
  // TextureFor returns this single white texel for a missing or empty texture.
  glGenTextures(1, &whiteTex);
  glBindTexture(GL_TEXTURE_2D, whiteTex);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Another renderer in the process may have made its own context current in the meantime. The
// comparison saves the switch when this one still is.
void Renderer::Device::MakeCurrent() {
  if (window && context && SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

// Without a window, w and h keep the values the caller gave them. The size is in pixels, which on
// a high-density display is more than the window's size in screen units.
void Renderer::Device::DrawableSize(int& w, int& h) const {
  if (window) SDL_GL_GetDrawableSize(window, &w, &h);
}

// The desktop variant of full screen keeps the display's mode and stretches the window over it,
// whereas SetSize can switch the display to another mode.
bool Renderer::Device::SetFullScreen(bool on) {
  return window && SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Renderer::Device::SetSize(int w, int h, int refreshRate, bool fullScreen) {
  if (!window) return false;
  if (fullScreen) {
    SDL_DisplayMode want{};
    want.w = w;
    want.h = h;
    want.refresh_rate = refreshRate;
    SDL_DisplayMode got{};
    // SDL reports a failed lookup as a negative index; the first display is used then.
    int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    // The display takes only modes it has, so the nearest one is asked for. SDL finds none when
    // the wish is larger than every mode, and the window's display mode is then left as it was.
    if (SDL_GetClosestDisplayMode(display, &want, &got)) SDL_SetWindowDisplayMode(window, &got);
    SDL_SetWindowSize(window, w, h);
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
  }
  SDL_SetWindowFullscreen(window, 0);
  SDL_SetWindowSize(window, w, h);
  return true;
}

std::vector<Resolution> Renderer::Device::DisplayModes() const {
  std::vector<Resolution> out;
  int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  // A failure gives a negative count, so the loop does not run and the list comes back empty.
  int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
  }
  return out;
}

Resolution Renderer::Device::DesktopMode() const {
  SDL_DisplayMode m{};
  int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  if (SDL_GetDesktopDisplayMode(display, &m) != 0) return {};
  return {m.w, m.h, m.refresh_rate};
}

// The caller owns the result, which is not null even on failure: a program that does not compile
// or link comes back with `failed` set and id 0, after its message is logged under `label`.
GpuProgram* Renderer::Device::BuildProgram(const std::string& vertex, const std::string& fragment,
                                           const std::string& label) {
  // One source for both: only the version line and default precisions differ.
  const std::string head = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                  "precision highp sampler2DShadow;\n"
                                : "#version 330 core\n";
  auto p = std::make_unique<GpuProgram>();
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, log);
  // The fragment stage is compiled only after the vertex stage succeeded, so `log` holds the
  // message of the first stage that failed.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, head + fragment, log) : 0;
  if (!vs || !fs) {
    rt->log().Error("Shader \"" + label + "\" does not compile; drawing it in the error colour: " + log);
    if (vs) glDeleteShader(vs);
    p->failed = true;
    return p.release();
  }
  p->id = glCreateProgram();
  glAttachShader(p->id, vs);
  glAttachShader(p->id, fs);
  glLinkProgram(p->id);
  // GL keeps an attached shader until its program is deleted, so the handles can be given up here
  // whether or not the link succeeded.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    GLsizei n = 0;
    glGetProgramInfoLog(p->id, sizeof buf, &n, buf);
    rt->log().Error("Shader \"" + label + "\" does not link; drawing it in the error colour: " +
                    std::string(buf, static_cast<std::size_t>(n)));
    glDeleteProgram(p->id);
    p->id = 0;
    p->failed = true;
    return p.release();
  }
  // Samplers get fixed units in declaration order; the shadow map gets the last one.
  GLint count = 0;
  glGetProgramiv(p->id, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i writes to the program in use, so this one must be current before its samplers get
  // their units. It is still current on return.
  glUseProgram(p->id);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p->id, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    if (type == GL_SAMPLER_2D) {
      p->samplers.emplace_back(name, static_cast<std::size_t>(len));
      // The unit equals the sampler's index in p->samplers: the first one found reads unit 0, the
      // second unit 1.
      glUniform1i(glGetUniformLocation(p->id, name), static_cast<GLint>(p->samplers.size()) - 1);
    } else if (type == GL_SAMPLER_2D_SHADOW) {
      glUniform1i(glGetUniformLocation(p->id, name), 15);
    }
  }
  return p.release();
}

// Builds a program the first time a shader is seen. A failed build is cached too, so a broken
// shader is compiled and reported once rather than at every draw. `label` matters only for the
// messages of that first build.
GpuProgram* Renderer::Device::ProgramFor(const std::shared_ptr<Shader>& shader, const std::string& label) {
  auto it = programs.find(shader.get());
  if (it != programs.end()) {
    if (it->second.first.lock() == shader) return &it->second.second;
    // A freed shader's address came back for a new one.
    if (it->second.second.id) glDeleteProgram(it->second.second.id);
    programs.erase(it);
  }
  std::unique_ptr<GpuProgram> p(BuildProgram(shader->vertexSource, shader->fragmentSource, label));
  auto& entry = programs[shader.get()];
  entry.first = shader;
  entry.second = std::move(*p);
  return &entry.second;
}

// Uploads the mesh when it is new or its version has moved on, and otherwise returns the cached
// buffers. The buffer names survive a new upload; only their contents change.
GpuMesh* Renderer::Device::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  GpuMesh& g = meshes[mesh.get()];
  if (g.owner.lock() != mesh) {
    g.owner = mesh;
    // Version 0 stands for nothing uploaded yet and forces the upload below. This relies on a
    // mesh's own version not being 0.
    g.version = 0;
  }
  if (g.version == mesh->version()) return &g;
  if (!g.vbo) glGenBuffers(1, &g.vbo);
  if (!g.ibo) glGenBuffers(1, &g.ibo);
  const auto& v = mesh->vertices();
  const auto& n = mesh->normals();
  const auto& uv = mesh->uv();
  std::vector<Vertex> data(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The normal and uv arrays may be shorter than the vertices. A missing normal points up and a
    // missing uv is (0, 0).
    common::Vector3 nn = i < n.size() ? n[i] : common::Vector3{0, 1, 0};
    common::Vector2 tt = i < uv.size() ? uv[i] : common::Vector2{};
    data[i] = {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, tt.x, tt.y};
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(), GL_STATIC_DRAW);
  // The indices are copied from int to GLuint, a type GL can draw from.
  std::vector<GLuint> idx(mesh->triangles().begin(), mesh->triangles().end());
  // The index buffer binding belongs to the vertex array object bound at this moment, so this call
  // changes that object's index buffer.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
               GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(idx.size());
  g.version = mesh->version();
  return &g;
}

// Returns a texture that matches the picture's version and the quality settings. A new version or
// reduction uploads the pixels again; a change in anisotropy alone only sets the parameter. The
// texture is left bound on the active unit only when something had to change, so callers must bind
// the returned name themselves.
GLuint Renderer::Device::TextureFor(const std::shared_ptr<Texture>& tex, const QualitySettings& q) {
  if (!tex || tex->width() == 0) return whiteTex;
  GpuTexture& g = textures[tex.get()];
  if (g.owner.lock() != tex) {
    g.owner = tex;
    g.version = 0;
  }
  // A fallback texture stays at full size whatever the quality setting says.
  int reduction = tex->isFallback ? 0 : q.masterTextureLimit();
  int aniso = hasAniso ? std::min(q.EffectiveAniso(tex->anisoLevel), static_cast<int>(maxAniso)) : 1;
  if (g.version == tex->version() && g.reduction == reduction && g.aniso == aniso) return g.id;
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (g.version != tex->version() || g.reduction != reduction) {
    // Skip the top mip levels: halve on the CPU `reduction` times (never below one texel),
    // so the smaller picture is all that reaches the GPU.
    int w = tex->width(), h = tex->height();
    std::vector<uint8_t> px = tex->pixels();
    for (int r = 0; r < reduction && (w > 1 || h > 1); ++r) {
      // Odd sizes round down and a side stops at one texel: 5 by 1 becomes 2 by 1, then 1 by 1.
      int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
      std::vector<uint8_t> out(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4);
      for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
              for (int dx = 0; dx < 2; ++dx) {
                // Each new texel averages a block of 2 by 2, channel by channel. The clamp matters
                // once a side is down to one texel: the block then reads that row or column twice
                // instead of running past the end.
                int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                sum += px[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)) * 4 +
                          static_cast<std::size_t>(c)];
              }
            out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) + static_cast<std::size_t>(x)) * 4 +
                static_cast<std::size_t>(c)] = static_cast<uint8_t>(sum / 4);
          }
      px = std::move(out);
      w = nw;
      h = nh;
    }
    // Our rows run from the top; GL's first row is the bottom one (uv 0,0 at the lower left).
    std::vector<uint8_t> flipped(px.size());
    std::size_t row = static_cast<std::size_t>(w) * 4;
    // Row y lands in row h - 1 - y: with h = 4, row 0 becomes row 3.
    for (int y = 0; y < h; ++y)
      std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                  flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(h - 1 - y) * row));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The smaller levels are computed from the level just uploaded, so this must follow
    // glTexImage2D.
    glGenerateMipmap(GL_TEXTURE_2D);
    GLint wrap = tex->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint minF = tex->filterMode == FilterMode::Point      ? GL_NEAREST
                 : tex->filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                           : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    // Magnifying has no mip variants, so bilinear and trilinear filtering both come down to
    // GL_LINEAR here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
  }
  if (hasAniso) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(aniso));
  g.version = tex->version();
  g.reduction = reduction;
  g.aniso = aniso;
  return g.id;
}

// Makes the scene, resolve and, once in use, mask targets fit the given size. It does nothing when
// they fit already, and after a rebuild it leaves the default framebuffer bound.
void Renderer::Device::EnsureTargets(int w, int h, int samples) {
  // The count is limited before it is compared with the current one. Otherwise a request for 16
  // samples on a driver that offers 8 would differ each time and rebuild the targets at every
  // call.
  samples = std::min(samples, maxSamples);
  if (samples < 2) samples = 0;
  if (w == targetW && h == targetH && samples == targetSamples) return;
  targetW = w;
  targetH = h;
  targetSamples = samples;
  if (!sceneFbo) {
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColour);
    glGenRenderbuffers(1, &sceneDepth);
    glGenFramebuffers(1, &resolveFbo);
    glGenTextures(1, &resolveTex);
    glGenFramebuffers(1, &maskFbo);
    glGenTextures(1, &maskTex);
  }
  // This comes first because without multisampling the scene framebuffer attaches resolveTex
  // itself as its colour.
  AttachScreenTexture(resolveFbo, resolveTex, w, h);

  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  // All attachments of a framebuffer need the same number of samples. A count of 0 gives an
  // ordinary buffer, which matches resolveTex.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
  if (samples > 0) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
  } else {
    // A single-sampled colour buffer would only be copied whole into resolveTex: a second
    // screen-sized buffer for nothing. The old storage goes when multisampling is turned off.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTex, 0);
  }
  // The mask has a size only after EnsureMask has been called for, so targets that do without one
  // do not pay for it.
  if (maskW) EnsureMask();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives the mask the size of the scene targets, so EnsureTargets must have run before.
void Renderer::Device::EnsureMask() {
  if (maskW == targetW && maskH == targetH) return;
  maskW = targetW;
  maskH = targetH;
  // AttachScreenTexture leaves the mask framebuffer bound. The caller's binding is put back
  // afterwards, so this can be called in the middle of a pass.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  AttachScreenTexture(maskFbo, maskTex, maskW, maskH);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

// Creates the square depth texture of the shadow pass, or replaces its storage when the size
// changes. The default framebuffer is bound afterwards if anything was done.
void Renderer::Device::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  shadowSize = size;
  if (!shadowFbo) {
    glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTex);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a shadow sampler returns the outcome of a test instead of a depth: 1 where
  // the reference depth is less than or equal to the stored one, 0 where something nearer was
  // drawn.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // There is no colour attachment, so drawing and reading colour are both switched off; desktop GL
  // 3.3 would otherwise call the framebuffer incomplete.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The wish is remembered, not the outcome, so an interval the driver refuses is not tried again on
// each call. When a count above 1 is refused, 1 is used, which still waits for the display.
void Renderer::Device::ApplySwapInterval(int count) {
  if (count == swapInterval) return;
  swapInterval = count;
  if (SDL_GL_SetSwapInterval(count) != 0 && count > 1) SDL_GL_SetSwapInterval(1);
}

// The batches in use fill the front of the list, so all from index batchesUsed on can go. Their
// buffers are deleted before the list is cut, as the names would be lost with it.
void Renderer::Device::ReleaseUnusedBatches() {
  for (std::size_t i = batchesUsed; i < batches.size(); ++i) {
    GLuint b[] = {batches[i].vbo, batches[i].ibo};
    glDeleteBuffers(2, b);
  }
  if (batches.size() > batchesUsed) batches.resize(batchesUsed);
}

namespace {

// One FNV-1a pass over the bytes. Passing the result in as the next `h` chains several arrays into
// one hash.
uint64_t HashBytes(uint64_t h, const void* data, std::size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  return h;
}

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
  // The comparison is by bytes, so 0.0 and -0.0 count as different. Empty vectors are settled
  // first, since their data pointer may be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// Gives meshes with the same contents the same number, even when they are separate objects. A copy
// of a mesh that has number 5 gets 5 as well; after its vertices are edited, its version changes
// and the next call finds or assigns another number. The answer is kept for each mesh and version,
// so the arrays are hashed only after a change.
uint64_t Renderer::Device::KindOf(const std::shared_ptr<Mesh>& mesh) {
  MeshKind& mk = meshKinds[mesh.get()];
  if (mk.kind && mk.version == mesh->version() && !mk.owner.expired()) return mk.kind;
  uint64_t h = 14695981039346656037ull;
  h = HashBytes(h, mesh->vertices().data(), mesh->vertices().size() * sizeof(common::Vector3));
  h = HashBytes(h, mesh->normals().data(), mesh->normals().size() * sizeof(common::Vector3));
  h = HashBytes(h, mesh->uv().data(), mesh->uv().size() * sizeof(common::Vector2));
  h = HashBytes(h, mesh->triangles().data(), mesh->triangles().size() * sizeof(int));
  // Different contents can share a hash, so the hash only selects the candidates and SameBytes
  // decides.
  auto& exemplars = kindsByContent[h];
  std::erase_if(exemplars, [](const KindExemplar& e) { return e.mesh.expired(); });
  // Zero means no match found, here and in the cached entry, so nextKind must not hand it out.
  uint64_t kind = 0;
  for (const KindExemplar& e : exemplars) {
    auto other = e.mesh.lock();
    // An exemplar edited since it was listed no longer has the contents its number was given for.
    if (!other || other->version() != e.version) continue;
    if (other == mesh || (SameBytes(other->vertices(), mesh->vertices()) && SameBytes(other->normals(), mesh->normals()) &&
                          SameBytes(other->uv(), mesh->uv()) && SameBytes(other->triangles(), mesh->triangles()))) {
      kind = e.kind;
      break;
    }
  }
  if (!kind) {
    kind = nextKind++;
    exemplars.push_back({mesh, mesh->version(), kind});
  }
  mk = {mesh, mesh->version(), kind};
  return kind;
}

// Sweeps on every 120th call and only counts on the others, so an entry can outlive its source for
// a while. The context must be current, since GL objects are deleted.
void Renderer::Device::CollectGarbage() {
  if (++frames % 120 != 0) return;
  std::erase_if(meshKinds, [](const auto& e) { return e.second.owner.expired(); });
  for (auto it = kindsByContent.begin(); it != kindsByContent.end();) {
    std::erase_if(it->second, [](const KindExemplar& e) { return e.mesh.expired(); });
    // erase returns the following entry, so the loop moves on in both cases.
    it = it->second.empty() ? kindsByContent.erase(it) : std::next(it);
  }
  for (auto it = meshes.begin(); it != meshes.end();) {
    if (it->second.owner.expired()) {
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// The program, vertex array and index buffer must be bound already, and `stats` must be set.
// `offset` is a byte position in the bound index buffer, not a pointer to indices in memory.
void Renderer::Device::Draw(GLenum mode, GLsizei count, GLenum type, const void* offset, GLsizei instances,
                            bool shadow) {
  if (instances > 1) glDrawElementsInstanced(mode, count, type, offset, instances);
  else glDrawElements(mode, count, type, offset);
  // An instanced draw counts as one call but with the triangles of all its instances: 36 indices
  // and 10 instances add 1 call and 120 triangles. Shadow draws count in both call totals.
  ++stats->drawCalls;
  if (shadow) ++stats->shadowDrawCalls;
  stats->triangles += static_cast<long long>(count / 3) * instances;
}

}  // namespace engine::render
