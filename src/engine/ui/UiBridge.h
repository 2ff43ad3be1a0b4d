#pragma once
// Where the UI meets the other services: the input state it reads, the screen it lays out on,
// and the renderer's GL context it draws into. Kept in one file so the service itself speaks
// only of layout, events and drawing lists.
#include <memory>

#include "common/Vector.h"

struct ImDrawData;
struct ImGuiContext;

namespace engine {
class Runtime;
}
namespace engine::input {
class InputState;
}
namespace engine::render {
class Texture;
}

namespace engine::ui {

class UiService;

namespace bridge {

// The frame's input state, or null without an input service.
const input::InputState* Input(const Runtime& rt);
// The screen's size in pixels; zero without a renderer.
common::Vector2 ScreenSize(const Runtime& rt);
// The display's pixels per inch as the platform reports it; 0 without a platform service or
// when the platform does not know (a desktop driven by a mouse).
float DisplayDpi(const Runtime& rt);

// GL side of the UI: the font atlas and pictures on the GPU, drawing the frame's lists, the
// system cursor. Everything is a no-op while the renderer has no GL context; when the renderer
// restarts, the objects go with the old context and are made again in the new one.
class GlBackend {
 public:
  // `gui` is the UI's own ImGui context, whose drawing state lives in the GL context.
  explicit GlBackend(ImGuiContext* gui);
  ~GlBackend();
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  // Draws the lists into the current frame of the renderer's context.
  void Present(Runtime& rt, ImDrawData* data);
  // The GPU name of a picture for ImGui (0 while there is no GL context).
  void* TextureId(Runtime& rt, const std::shared_ptr<render::Texture>& picture);
  // The system cursor: a picture with its hot spot (pixels from the top left). Null restores
  // the arrow. Returns false when the platform cannot show it (no window).
  bool SetCursor(const std::shared_ptr<render::Texture>& picture, common::Vector2 hotSpot);
  // Whether a cursor picture is on show (it goes with the window it was shown on).
  bool showsCursor() const;

 private:
  struct State;
  bool Drawing(Runtime& rt);
  // The back-end's objects and the font atlas in the current context.
  bool Start(Runtime& rt);
  std::unique_ptr<State> state_;
};

}  // namespace bridge
}  // namespace engine::ui
