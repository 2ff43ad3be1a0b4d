#pragma once
// The retained UI's back-end. Each frame:
//   frame begin: brings the layout up to date and, when the scene has an event system, turns
//                the input service's pointer state into pointer events on the controls (so a
//                replayed input drives the UI exactly as live input does);
//   GUI begin:   starts an immediate-mode GUI frame fed from the same input state;
//   (the components' OnGui hooks run)
//   GUI end:     brings the layout up to date again, draws the canvases below the
//                immediate-mode controls and hands everything to the renderer's GL context.
//                Without a GL context nothing is drawn, but layout and hit tests run all the
//                same (tests, headless runs).
// Dear ImGui draws the lot and hit-tests the immediate-mode buttons.
//
// A UI of hundreds of nodes must not search components every frame: the components each node
// needs are found once, when the hierarchy changes (the runtime's hierarchy version), and kept
// as pointers until it changes again, which is also the only way they can go stale. Layout
// runs only when one of its inputs (screen, density, a rectangle, a group, a grid, an open
// list) differs from the last layout's, so a frame lays out at most once when the scripts of
// that frame move something, and not at all while the UI stands still; hit tests and drawing
// read that one result.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Vector.h"
#include "engine/core/EngineService.h"
#include "engine/core/Handle.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/ImmediateGui.h"

struct ImGuiContext;
struct ImFont;
struct ImDrawList;

namespace engine {
class Runtime;
class SceneObject;
class Component;
}  // namespace engine

namespace engine::input {
class InputState;
}
namespace engine::render {
class Texture;
}

namespace engine::ui {

namespace bridge {
class GlBackend;
}
class Canvas;
class CanvasGroup;
class Dropdown;
class EventSystem;
class GridLayout;
class Image;
class Joystick;
class RectLayout;
class ScrollView;
class Selectable;
class Text;
class Toggle;

struct UiOptions {
  // The screen size used when there is no renderer (pixels).
  common::Vector2 headlessScreen{1280.0f, 720.0f};
  // The font for every text: Latin and Cyrillic.
  std::string fontPath = "fonts/DejaVuSans.ttf";
};

class UiService final : public EngineService {
 public:
  UiService(Runtime& runtime, UiOptions options = {});
  ~UiService() override;
  UiService(const UiService&) = delete;
  UiService& operator=(const UiService&) = delete;

  ImmediateGui& gui() { return gui_; }
  // The UI's own Dear ImGui context (its font atlas and draw lists), for drawing tests.
  ImGuiContext* guiContext() const { return context_; }

  // Screen pixels of the current frame.
  common::Vector2 screenSize() const { return screen_; }
  // Pixels per inch the layout allows for (0: unknown, the UI then scales with the screen alone).
  float displayDpi() const { return dpi_; }
  // Lays the canvases out now, whatever changed (the frame does it by itself when needed).
  void Layout();
  // How many layouts have run, for tests of when the frame lays out.
  uint64_t layoutCount() const { return layoutCount_; }

  // Hit tests against the last layout. Points are screen pixels, origin at the bottom left.
  bool IsPointOverUI(common::Vector2 screenPoint) const;
  // The object under the point that takes pointer events, or null.
  SceneObject* ObjectAt(common::Vector2 screenPoint) const;
  // The primary pointer (mouse or first finger), and one finger, from the input service.
  bool IsPointerOverUI() const;
  bool IsFingerOverUI(int fingerId) const;

  // The mouse cursor: a picture with its hot spot (pixels from the picture's top left), or null
  // for the system's arrow. Returns whether the system shows it (false without a window; the
  // choice is kept either way and taken up by a window that comes later).
  bool SetCursor(std::shared_ptr<render::Texture> picture, common::Vector2 hotSpot);
  const std::shared_ptr<render::Texture>& cursor() const { return cursor_; }
  common::Vector2 cursorHotSpot() const { return cursorHotSpot_; }

  // Whether the UI font can show every character of `utf8` (Latin and Cyrillic).
  bool CanShow(std::string_view utf8) const;

  // Told of every press that lands on a control (a button, toggle, list or slider; not a stick),
  // before the control hears of it: a click sound listens here, so no scene wires a sound to
  // each of its buttons. Returns an id for RemovePressListener.
  using PressListener = std::function<void(SceneObject& control)>;
  int AddPressListener(PressListener listener);
  void RemovePressListener(int id);

  // Canvases and event systems report when they start and stop counting (their enabling and
  // disabling), so that a frame need not search every object of the scene for them: a scene
  // of thousands of pieces carries a handful of canvases.
  void Track(Canvas* canvas, bool counts);
  void Track(EventSystem* events, bool counts);

  // --- engine service ----------------------------------------------------------
  void OnFrameBegin() override;
  void OnGuiBegin() override;
  void OnGuiEnd() override;
  void OnSceneLoaded() override;
  void OnFocus(bool hasFocus) override;

 private:
  friend class ImmediateGui;

  struct Node {
    SceneObject* object;
    ScreenRect rect;
    float alpha;
    float scale;
    bool interactable;
    bool blocks;  // the groups above let the pointer stop here
    bool target;  // takes pointer events
    // Inside a scroll view: only what lies within `clip` is drawn and hit.
    bool clipped = false;
    ScreenRect clip;
  };
  // The components one node of the tree needs, found when the hierarchy last changed. Parts
  // are kept in drawing order (a canvas, then its children depth first), one per node.
  struct Parts {
    SceneObject* object = nullptr;
    int parent = -1;  // index in parts_, -1 for a canvas at the root
    int cell = -1;    // the cell of the parent's grid, -1 when not placed by a grid
    Canvas* canvas = nullptr;  // roots only
    CanvasGroup* group = nullptr;
    RectLayout* rect = nullptr;
    GridLayout* grid = nullptr;
    ScrollView* scroll = nullptr;
    Joystick* joystick = nullptr;       // the first, laid out whether enabled or not
    Joystick* drawnJoystick = nullptr;  // the first enabled
    Dropdown* dropdown = nullptr;
    Selectable* selectable = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    bool handler = false;  // an enabled pointer handler
    // Ranges in raycastFlags_ (pictures and texts that may take the pointer) and hiders_
    // (toggles whose mark is this node's picture).
    std::uint32_t flagsBegin = 0, flagsEnd = 0;
    std::uint32_t hidersBegin = 0, hidersEnd = 0;
  };
  struct PointerTrack {
    Handle<SceneObject> pressed;
    common::Vector2 pressPosition;  // bottom-left origin
    common::Vector2 last;
    bool seen = false;
    // The scroll view a drag from this press may move, and whether it has begun to.
    Handle<Component> scroller;
    bool scrolling = false;
  };
  struct PointerSample {
    int id;
    common::Vector2 position;  // bottom-left origin
    bool down, held, up;
  };

  const input::InputState* InputNow() const;
  common::Vector2 CurrentScreenSize() const;
  // The screen's size, and its density when the size changed.
  void RefreshScreen();
  // Finds the tree's parts again when the hierarchy changed since they were found.
  void RefreshParts();
  bool PartsStale() const;
  void Collect(SceneObject& o, int parent, int cell);
  // Lays out when an input changed since the last layout.
  void UpdateLayout();
  void WriteLayoutInputs(std::vector<std::uint32_t>& out) const;
  void LayOut();
  const Node* NodeOf(const SceneObject* o) const;
  const Node* Raycast(common::Vector2 topLeft) const;
  // The scroll view that holds the point, topmost first (the one a drag or the wheel moves).
  ScrollView* ScrollerAt(common::Vector2 topLeft) const;
  // Each scroll view's reach, from the layout just made; false when a scroll had to be held
  // back into its range (the layout is then made again).
  bool MeasureScrollers();
  void ScrollWithPointer(PointerTrack& track, const PointerSample& s);
  SceneObject* HandlerFor(SceneObject* hit) const;
  bool HandlerInteractable(SceneObject* handler) const;
  std::vector<ScreenRect> PopupRows() const;
  std::vector<PointerSample> Samples(const input::InputState& in) const;
  void ProcessPointers(EventSystem& events, const input::InputState& in);
  void PointerDown(EventSystem& events, const PointerSample& s);
  void PointerUp(const PointerSample& s, PointerTrack& track);

  void FeedGui();
  void DrawRetained(ImDrawList& list);
  void DrawNode(ImDrawList& list, const Node& n, const Parts& p);
  void DrawPopup(ImDrawList& list);
  void DrawText(ImDrawList& list, const ScreenRect& r, std::string_view text, float size, unsigned colour, int align,
                bool wrap) const;

  Runtime& runtime_;
  UiOptions options_;
  ImmediateGui gui_;
  std::unique_ptr<bridge::GlBackend> gl_;
  std::shared_ptr<render::Texture> cursor_;
  common::Vector2 cursorHotSpot_;
  ImGuiContext* context_ = nullptr;
  ImFont* font_ = nullptr;
  common::Vector2 screen_;
  float dpi_ = 0.0f;
  common::Vector2 dpiScreen_{-1.0f, -1.0f};  // the screen size dpi_ was asked for
  bool warnedDpi_ = false;
  std::vector<Node> nodes_;  // the last layout, one per part
  std::vector<Parts> parts_;
  std::unordered_map<const SceneObject*, std::size_t> nodeIndex_;
  std::vector<const bool*> raycastFlags_;
  std::vector<Toggle*> hiders_;
  struct RootOrder {
    Canvas* canvas;
    int sortOrder;
  };
  std::vector<RootOrder> rootOrders_;
  struct ToggleMark {
    Toggle* toggle;
    const Image* graphic;
  };
  std::vector<ToggleMark> toggleMarks_;
  std::uint64_t partsVersion_ = 0;  // the hierarchy version parts_ were found at; 0: never
  std::vector<std::uint32_t> laidInputs_, inputsScratch_;
  bool laidOut_ = false;
  uint64_t layoutCount_ = 0;
  Handle<Component> popup_;  // the open drop-down list, if any
  std::vector<Handle<Canvas>> canvases_;
  std::vector<Handle<EventSystem>> eventSystems_;
  std::map<int, PointerTrack> tracks_;
  std::map<int, PressListener> pressListeners_;
  int nextPressListener_ = 0;
  bool guiMouseHeld_ = false;
  bool guiReleasePending_ = false;
  bool inFrame_ = false;
};

}  // namespace engine::ui
