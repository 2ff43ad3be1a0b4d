#pragma once
// The drawing service: owns the window and GL context, draws every enabled camera after the
// late frame hooks, presents at the end of the frame and writes requested screen captures.
//
// Modes:
//   Window    - a resizable 1280 x 720 landscape window (OpenGL 3.3 core, or GLES 3.0).
//   Offscreen - SDL's offscreen video driver with EGL (Mesa's software rasteriser on a machine
//               without a display): real drawing, real captures, nothing on screen.
//   Null      - no GL at all: every component works, nothing is drawn.
// A mode that cannot start says so once on the log and falls back: Window -> Offscreen (no
// display) -> Null (no GL context).
//
// Every GL and SDL type stays inside the .cpp files.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace engine {
class Runtime;
class TypeRegistry;
}  // namespace engine

namespace engine::render {

class Camera;
class Light;
class MeshRenderer;
class Outline;

enum class RenderMode { Window, Offscreen, Null };
const char* RenderModeName(RenderMode m);

struct RenderOptions {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  std::string title = "Sandbox";
  // Ask for an OpenGL ES 3.0 context instead of desktop 3.3 core (what phones run, and all
  // that Android offers).
#ifdef __ANDROID__
  bool preferGles = true;
#else
  bool preferGles = false;
#endif
  // The SDL video driver that draws without a display.
  std::string offscreenDriver = "offscreen";
};

// What one frame cost to draw.
struct DrawStats {
  int drawCalls = 0;        // every glDraw* call of the frame, shadow and effect passes included
  int shadowDrawCalls = 0;  // of which in the shadow map
  int shadowMapSize = 0;    // side in texels of the shadow map drawn this frame; 0 without one
  int batches = 0;          // merged small meshes drawn as one
  int batchRebuilds = 0;    // of which rebuilt this frame (a member moved, changed or went)
  int instancedDraws = 0;   // draws of one mesh many times
  int objects = 0;          // renderers drawn (counted once per camera)
  long long triangles = 0;
};

class Renderer : public engine::EngineService {
 public:
  explicit Renderer(engine::Runtime& rt);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Starts drawing in `wanted` mode (falling back as above) and returns the mode in force.
  RenderMode Start(RenderMode wanted, const RenderOptions& options = {});
  RenderMode mode() const { return mode_; }
  bool drawing() const { return mode_ != RenderMode::Null; }
  // "OpenGL 4.5 (Core Profile) Mesa ..." or "none".
  std::string glVersion() const;
  bool isGles() const;
  // The swap interval the GL context runs with (vertical blanks per frame; 0 without drawing).
  int swapInterval() const;

  // For GL objects made outside the renderer in its context (the UI's): `onLoss` runs once,
  // just before that context goes (a restart in any mode, or the renderer's end), with the
  // context still current, so they can be deleted while it lives; a later context needs new
  // ones. Returns the id to forget it by; 0 (and nothing kept) without a context.
  int OnContextLoss(std::function<void()> onLoss);
  void ForgetContextLoss(int id);
  // Makes the renderer's GL context current; false without one.
  bool MakeContextCurrent();

  Screen& screen() { return screen_; }
  QualitySettings& quality() { return quality_; }
  const DrawStats& lastFrameStats() const { return lastStats_; }

  // Writes the screen as it stands at the end of this frame (after the GUI) to `path` as a
  // PNG; `superSize` scales it up (1 = the screen's own resolution). Without drawing the
  // request is refused with an error line and false.
  bool CaptureScreenshot(const std::string& path, int superSize = 1);
  // Captures written to disk so far.
  int capturesWritten() const { return capturesWritten_; }

  // Merging and instancing of draws (on by default); off draws every renderer on its own,
  // which benchmarks use as their baseline.
  void SetBatching(bool on) { batching_ = on; }
  bool batching() const { return batching_; }
  // Merged batches are kept across frames while their members stand still, and meshes of the
  // same content are drawn instanced together (on by default); off groups by mesh object and
  // rebuilds every batch every frame, which benchmarks use to measure what both save.
  void SetKeepBatches(bool on) { keepBatches_ = on; }

  // Draws the scene now, outside a frame (benchmarks); the same as the frame's drawing step.
  void RenderNow();

  // --- registration by components ------------------------------------------
  void Add(MeshRenderer* r);
  void Remove(MeshRenderer* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(Outline* o);
  void Remove(Outline* o);
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Outline*>& outlines() const { return outlines_; }

  // --- engine service --------------------------------------------------------
  void OnFrameBegin() override;
  void OnRender() override;
  void OnFrameEnd() override;

  struct Device;  // the SDL window and GL state

 private:
  void Shutdown();
  void WritePendingCaptures();

  engine::Runtime* rt_;
  RenderMode mode_ = RenderMode::Null;
  Screen screen_;
  QualitySettings quality_;
  DrawStats lastStats_;
  DrawStats frameStats_;
  std::unique_ptr<Device> device_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Outline*> outlines_;
  struct Capture {
    std::string path;
    int superSize;
  };
  std::vector<Capture> captures_;
  bool renderedThisFrame_ = false;
  int capturesWritten_ = 0;
  bool batching_ = true;
  bool keepBatches_ = true;
  std::vector<std::pair<int, std::function<void()>>> contextLoss_;
  int nextContextLoss_ = 1;
};

// The runtime's renderer; installs one that draws nothing when there is none yet, so game
// code and tests never have to check.
Renderer& RendererOf(engine::Runtime& rt);
// Installs the renderer (or restarts the one there) in `mode`; returns it.
Renderer& InstallRenderer(engine::Runtime& rt, RenderMode mode, const RenderOptions& options = {});
// Components of this library, and the loaders of meshes, materials, textures and shaders.
void RegisterRenderTypes(engine::TypeRegistry& registry);
void RegisterRenderLoaders(engine::Runtime& rt);

}  // namespace engine::render
