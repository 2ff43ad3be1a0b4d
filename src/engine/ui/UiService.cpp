/*
 * Runs the retained UI of canvases and a scaled immediate-mode GUI on one ImGui context per
 * service. Objects under the registered canvases are flattened into a depth-first list of parts,
 * and layout turns each part into a node with the same index; hit testing, pointer events and
 * drawing all read those two lists. At the start of a frame the layout is refreshed and pointer
 * samples become presses, drags, clicks and scrolls. OnGuiBegin then opens the ImGui frame in
 * which immediate calls work, and OnGuiEnd lays out again if something changed, draws the retained
 * nodes and presents. Layout and drawing measure y downwards, while input measures it upwards, so
 * pointer positions pass through FlipY before they are compared with rectangles.
 */
#include "engine/ui/UiService.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/BoundedFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputState.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBridge.h"
#include "engine/render/Texture.h"

namespace engine::ui {

namespace {

// The font is rasterised once at this size and scaled for every text.
constexpr float kFontPixels = 40.0f;

// Latin and Cyrillic letters, and the punctuation that Russian and English texts use beyond
// ASCII: dashes, ellipsis, curly quotes, the numero sign and the euro.
constexpr ImWchar kGlyphRanges[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x2000, 0x206F,  // General Punctuation
    0x20AC, 0x20AC,  // euro sign
    0x2116, 0x2116,  // numero sign
    0x2DE0, 0x2DFF,  // Cyrillic Extended-A
    0xA640, 0xA69F,  // Cyrillic Extended-B
    0,
};

// Each channel is clamped, so a tint or colour outside 0 to 1 still packs into a valid value. The
// extra alpha multiplies the colour's own: a colour at 0.8 in a group faded to 0.5 is drawn at
// 0.4.
ImU32 ToU32(common::Colour c, float alpha = 1.0f) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// Multiplies channel by channel, so a white state colour leaves the picture's own colour as it is.
common::Colour Tint(common::Colour a, common::Colour b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Picks the first component of the type whose own switch is on, skipping earlier ones that are
// off, and gives null when there is none. Only the component's flag is tested here; Collect has
// already dropped inactive objects.
template <class T>
T* Enabled(const SceneObject& o) {
  for (T* c : o.GetComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// RAII for the current ImGui context: several runtimes (tests) each have their own.
struct ContextScope {
  // Must be alive around every ImGui call made for a service. Only the choice of context is undone
  // at the end: a frame opened in OnGuiBegin stays open inside its context, and later scopes pick
  // it up again.
  explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
  ~ContextScope() { ImGui::SetCurrentContext(previous); }
  ImGuiContext* previous;
};

}  // namespace

// Builds the context and the font atlas while its own context is current, puts the caller's
// context back, and only then creates the GL side and registers what the scene already holds.
UiService::UiService(Runtime& runtime, UiOptions options)
    : runtime_(runtime), options_(std::move(options)), gui_(*this) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // The game keeps no GUI layout files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // Keeps ImGui's platform side from changing the mouse cursor, which is chosen through SetCursor
  // here.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;

  // A font that is missing, empty or refused by the reader leaves font_ null, and the fallback
  // below takes over, so a bad font file costs glyphs but not the UI.
  const std::string path = runtime_.ContentPath(options_.fontPath);
  FileBytes file = ReadBoundedFile(path, FileKind::Font);
  const std::string& bytes = file.bytes;
  if (file.status == FileReadStatus::Ok && !bytes.empty()) {
    // The atlas frees the data with its own allocator.
    void* data = ImGui::MemAlloc(bytes.size());
    std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    // The atlas keeps only a pointer to the glyph ranges until it is built, so the table has to
    // outlive this call; it has static storage.
    font_ = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), kFontPixels, &cfg, kGlyphRanges);
  }
  if (!font_) {
    runtime_.log().Error("UI font " + options_.fontPath + " could not be read; texts fall back to a font without Cyrillic");
    ImFontConfig cfg;
    cfg.SizePixels = kFontPixels;
    font_ = io.Fonts->AddFontDefault(&cfg);
  }
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the atlas; the UI's GL side uploads it
  // Gives layout and GUI a usable size before the first frame has refreshed it.
  screen_ = CurrentScreenSize();
  ImGui::SetCurrentContext(previous);
  gl_ = std::make_unique<bridge::GlBackend>(context_);
  // Those enabled before the service was installed.
  for (Canvas* c : runtime_.FindObjectsOfType<Canvas>())
    if (c->isActiveAndEnabled()) Track(c, true);
  for (EventSystem* e : runtime_.FindObjectsOfType<EventSystem>())
    if (e->isActiveAndEnabled()) Track(e, true);
}

namespace {

// Removes dead handles and the item's own entry before adding it, so tracking one twice leaves a
// single entry, at the end of the list. With `counts` false the item is simply taken off.
template <class T>
void TrackIn(std::vector<Handle<T>>& list, T* item, bool counts) {
  std::erase_if(list, [item](const Handle<T>& h) { return !h || h.get() == item; });
  if (counts) list.push_back(item);
}

}  // namespace

void UiService::Track(Canvas* canvas, bool counts) { TrackIn(canvases_, canvas, counts); }
void UiService::Track(EventSystem* events, bool counts) { TrackIn(eventSystems_, events, counts); }

// The GL side goes first, while the context it was built on is current and still exists. If the
// caller had this very context selected, it is not selected again after its destruction, as it
// would then be a dangling pointer.
UiService::~UiService() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  gl_.reset();
  ImGui::DestroyContext(context_);
  if (previous != context_) ImGui::SetCurrentContext(previous);
}

const input::InputState* UiService::InputNow() const { return bridge::Input(runtime_); }

// Written as a negated comparison so that a NaN size is refused along with zero and negative ones.
// One bad side replaces both with the headless size, so the two never come from different sources.
common::Vector2 UiService::CurrentScreenSize() const {
  common::Vector2 s = bridge::ScreenSize(runtime_);
  if (!(s.x > 0.0f) || !(s.y > 0.0f)) s = options_.headlessScreen;
  return s;
}

// --- layout ------------------------------------------------------------------

namespace {

// Layout inputs are compared as bit patterns. A NaN then equals itself and does not force a new
// layout every frame, as a float comparison would; 0 and -0 differ, which costs one extra layout
// at most.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
void Put(std::vector<std::uint32_t>& out, common::Vector2 v) {
  out.push_back(Bits(v.x));
  out.push_back(Bits(v.y));
}
// Stores the low half, then the high half. The value is widened to 64 bits before the shift
// because shifting a 32-bit pointer value by 32 is undefined.
void Put(std::vector<std::uint32_t>& out, const void* p) {
  const auto u = reinterpret_cast<std::uintptr_t>(p);
  out.push_back(static_cast<std::uint32_t>(u));
  out.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(u) >> 32));
}

}  // namespace

// Tells whether the part list still describes the scene. The version is compared first and on its
// own decides a rebuild, because the loops after it follow raw canvas and toggle pointers that are
// only good while the hierarchy is the one they were taken from.
bool UiService::PartsStale() const {
  if (partsVersion_ != runtime_.hierarchyVersion()) return true;
  // What decides the tree's order or a mark's picture is a plain field, set without telling
  // anyone.
  for (const RootOrder& r : rootOrders_)
    if (r.canvas->sortOrder != r.sortOrder) return true;
  for (const ToggleMark& m : toggleMarks_)
    if (m.toggle->graphic.get() != m.graphic) return true;
  return false;
}

// Rebuilds the part list and everything that points into it. It collects the outermost canvases in
// drawing order, walks each tree, and last links toggles to their marks, which needs the finished
// index because a mark may come later in the walk than its toggle.
void UiService::RefreshParts() {
  if (!PartsStale()) return;
  partsVersion_ = runtime_.hierarchyVersion();
  parts_.clear();
  nodeIndex_.clear();
  raycastFlags_.clear();
  hiders_.clear();
  rootOrders_.clear();
  toggleMarks_.clear();
  laidOut_ = false;  // the old layout points at the old parts
  struct Root {
    Canvas* canvas;
    SceneObject* object;
  };
  std::vector<Root> roots;
  for (const Handle<Canvas>& h : canvases_) {
    Canvas* c = h.get();
    if (!c) continue;
    SceneObject* o = &c->object();
    // One tree per object, drawn by its first canvas.
    if (!o->activeInHierarchy() || o->isPrototype() || o->GetComponent<Canvas>() != c) continue;
    // A canvas under another canvas is no root: Collect reaches it through the outer one. Taking
    // it here as well would put its objects in the list twice.
    bool nested = false;
    for (Transform* p = o->transform().parent(); p && !nested; p = p->parent())
      nested = p->object().GetComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back({c, o});
  }
  // By order, then as the objects were created.
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder < b.canvas->sortOrder;
    return a.object->creationOrder() < b.object->creationOrder();
  });
  for (const Root& r : roots) {
    // Recorded before the enabled test, so a new sortOrder is noticed on a canvas that is switched
    // off too.
    rootOrders_.push_back({r.canvas, r.canvas->sortOrder});
    if (!r.canvas->enabled()) continue;
    const std::size_t first = parts_.size();
    Collect(*r.object, -1, -1);
    // Only the root part carries a canvas, so the scale is worked out once for each tree and
    // inherited below; a canvas nested inside it has no scale of its own. Collect may have added
    // nothing, hence the size check.
    if (parts_.size() > first) parts_[first].canvas = r.canvas;
  }
  // A toggle hides its mark while off when the mark is its own picture or lies under the
  // mark's parent, as a check box and its tick are laid out.
  std::vector<std::pair<std::size_t, Toggle*>> hiders;
  for (const ToggleMark& m : toggleMarks_) {
    if (!m.graphic) continue;
    auto it = nodeIndex_.find(&m.graphic->object());
    if (it == nodeIndex_.end()) continue;
    const SceneObject& markObject = m.graphic->object();
    const Transform* markParent = markObject.transform().parent();
    if (&m.toggle->object() == &markObject || (markParent && m.toggle->transform().IsChildOf(*markParent)))
      hiders.push_back({it->second, m.toggle});
  }
  // Sorting by part index brings all toggles of one mark together, so each part can keep them as
  // one begin-end range in hiders_. With pairs for parts 7, 3, 7 the order becomes 3, 7, 7, and
  // part 7 gets the range 1 to 3.
  std::stable_sort(hiders.begin(), hiders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [index, toggle] : hiders) {
    Parts& p = parts_[index];
    if (p.hidersBegin == p.hidersEnd) p.hidersBegin = p.hidersEnd = static_cast<std::uint32_t>(hiders_.size());
    hiders_.push_back(toggle);
    ++p.hidersEnd;
  }
}

// Appends the object and then its active children, depth first. A parent therefore always has a
// smaller index than its descendants, which LayOut, MeasureScrollers and the drawing order rely
// on. `parent` is -1 for a root, and `cell` is -1 for anything a grid does not place.
void UiService::Collect(SceneObject& o, int parent, int cell) {
  if (!o.activeInHierarchy()) return;
  // A nested canvas that is switched off hides its whole subtree, not just itself.
  if (Canvas* c = o.GetComponent<Canvas>(); c && !c->enabled()) return;
  Parts p;
  p.object = &o;
  p.parent = parent;
  p.cell = cell;
  p.group = Enabled<CanvasGroup>(o);
  // The rectangle, the stick and the list are taken even when switched off, since they still have
  // a place on the screen or a state to watch. The parts fetched through Enabled drop out of
  // layout, input or drawing as soon as they are off.
  p.rect = o.GetComponent<RectLayout>();
  p.grid = Enabled<GridLayout>(o);
  p.scroll = Enabled<ScrollView>(o);
  p.joystick = o.GetComponent<Joystick>();
  p.drawnJoystick = Enabled<Joystick>(o);
  p.dropdown = o.GetComponent<Dropdown>();
  p.selectable = Enabled<Selectable>(o);
  p.image = Enabled<Image>(o);
  p.text = Enabled<Text>(o);
  p.flagsBegin = static_cast<std::uint32_t>(raycastFlags_.size());
  // Toggles are recorded before the enabled test, so one that is switched off still governs its
  // mark. For pictures and texts a pointer to the flag is kept rather than its value, because the
  // flag can change without a rebuild.
  for (const auto& c : o.components()) {
    if (auto* t = dynamic_cast<Toggle*>(c.get())) toggleMarks_.push_back({t, t->graphic.get()});
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) raycastFlags_.push_back(&img->raycastTarget);
    if (auto* txt = dynamic_cast<Text*>(c.get())) raycastFlags_.push_back(&txt->raycastTarget);
    if (dynamic_cast<PointerHandler*>(c.get())) p.handler = true;
  }
  p.flagsEnd = static_cast<std::uint32_t>(raycastFlags_.size());
  const int index = static_cast<int>(parts_.size());
  nodeIndex_[&o] = parts_.size();
  const bool grid = p.grid != nullptr;
  parts_.push_back(p);
  int nextCell = 0;
  for (Transform* child : o.transform().children()) {
    SceneObject& co = child->object();
    if (!co.activeInHierarchy()) continue;
    // Only children with a RectLayout use up a cell. For three active children of which the second
    // has none, the cells are 0, -1 and 1, so the grid shows no gap.
    const bool placed = grid && co.GetComponent<RectLayout>();
    Collect(co, index, placed ? nextCell++ : -1);
  }
}

// Flattens what LayOut reads into a list of words that UpdateLayout compares with the previous
// one. A new field that affects placement, clipping, alpha or hit testing has to be written here
// too, or changing it will not trigger a layout. Optional parts add words only when present, which
// cannot be confused between two calls, as a rebuilt part list forces a layout anyway.
void UiService::WriteLayoutInputs(std::vector<std::uint32_t>& out) const {
  out.clear();
  Put(out, screen_);
  out.push_back(Bits(dpi_));
  for (const Parts& p : parts_) {
    if (p.canvas) {
      Put(out, p.canvas->referenceResolution);
      out.push_back(Bits(p.canvas->matchWidthOrHeight));
    }
    if (const RectLayout* r = p.rect) {
      Put(out, r->anchorMin);
      Put(out, r->anchorMax);
      Put(out, r->pivot);
      Put(out, r->position);
      Put(out, r->size);
    }
    if (const CanvasGroup* g = p.group) {
      out.push_back(Bits(g->alpha));
      out.push_back((g->interactable ? 1u : 0u) | (g->blocksRaycasts ? 2u : 0u));
    }
    if (const GridLayout* g = p.grid) {
      Put(out, g->cellSize);
      Put(out, g->spacing);
      for (int v : {g->paddingLeft, g->paddingRight, g->paddingTop, g->paddingBottom, g->constraintCount})
        out.push_back(static_cast<std::uint32_t>(v));
    }
    if (const ScrollView* v = p.scroll) out.push_back(Bits(v->scroll));
    if (const Dropdown* d = p.dropdown) out.push_back(d->expanded() && d->isActiveAndEnabled() ? 1u : 0u);
    if (const Joystick* j = p.joystick) {
      out.push_back(static_cast<std::uint32_t>(j->kind));
      out.push_back(Bits(j->baseSize));
      Put(out, j->background.get());
    }
    std::uint32_t flags = 0;
    // Packs the object's raycast flags one bit each, first flag highest: a picture with its flag
    // off followed by a text with it on gives binary 01.
    for (std::uint32_t i = p.flagsBegin; i < p.flagsEnd; ++i) flags = (flags << 1) | (*raycastFlags_[i] ? 1u : 0u);
    out.push_back(flags);
  }
}

// Updates the screen size on every call and the density only when that size changed. A reported 0
// is accepted without a word; other values that Canvas refuses are replaced by 0 and logged once
// for the service's lifetime.
void UiService::RefreshScreen() {
  screen_ = CurrentScreenSize();
  if (screen_ == dpiScreen_) return;
  // Asked again when the screen changes (a rotation, another display), not every frame: on a
  // phone the answer is three calls into Java.
  dpiScreen_ = screen_;
  const float dpi = bridge::DisplayDpi(runtime_);
  if (dpi == 0.0f || Canvas::UsableDpi(dpi)) {
    dpi_ = dpi;
    return;
  }
  dpi_ = 0.0f;
  if (!warnedDpi_) {
    runtime_.log().Warning("UI: the display reports " + common::FormatFloat(dpi, 0) +
                           " pixels per inch, which no screen has; the UI scales with the screen's size alone");
    warnedDpi_ = true;
  }
}

// Lays out unconditionally. It still records the inputs, so that an UpdateLayout straight after it
// has something current to compare with.
void UiService::Layout() {
  RefreshScreen();
  RefreshParts();
  WriteLayoutInputs(laidInputs_);
  LayOut();
}

// The cheap form used each frame: it returns early when the parts were not rebuilt and the inputs
// match the last layout. The order matters, since the inputs are read through the parts and
// contain the screen size and density.
void UiService::UpdateLayout() {
  RefreshScreen();
  RefreshParts();
  WriteLayoutInputs(inputsScratch_);
  if (laidOut_ && inputsScratch_ == laidInputs_) return;
  laidInputs_.swap(inputsScratch_);
  LayOut();
}

// Fills nodes_ in one pass from parents to children. Each node starts from its parent's scale,
// alpha, group flags and clip, and then applies its own. Scroll limits can be measured only once
// all rectangles are known, so they follow the pass and may ask for another.
void UiService::LayOut() {
  ++layoutCount_;
  laidOut_ = true;
  nodes_.resize(parts_.size());
  const ScreenRect whole{0.0f, 0.0f, screen_.x, screen_.y};
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    const Parts& p = parts_[i];
    Node n{p.object, whole, 1.0f, 1.0f, true, true, false, false, {}};
    if (p.parent < 0) {
      const Canvas* c = p.canvas;
      n.scale = c ? Canvas::ScaleFor(screen_, c->referenceResolution, c->matchWidthOrHeight, dpi_) : 1.0f;
      if (p.canvas) p.canvas->scaleFactor_ = n.scale;
    } else {
      const Node& up = nodes_[static_cast<std::size_t>(p.parent)];
      n.scale = up.scale;
      n.alpha = up.alpha;
      n.interactable = up.interactable;
      n.blocks = up.blocks;
      n.clipped = up.clipped;
      n.clip = up.clip;
      const Parts& above = parts_[static_cast<std::size_t>(p.parent)];
      const GridLayout* grid = above.grid;
      // A grid cell wins over the object's own anchors. Without either, the object simply covers
      // its parent's rectangle.
      if (grid && p.cell >= 0) n.rect = grid->Cell(p.cell, up.rect, n.scale);
      else if (p.rect) n.rect = p.rect->Place(up.rect, n.scale);
      else n.rect = up.rect;
      // Only direct children of the scroll view are shifted; deeper ones move along because they
      // are placed inside them. The view itself is not clipped by its own rectangle, and nested
      // views clip to the overlap of both. A scroll of 50 units at scale 2 lifts the content by
      // 100 pixels.
      if (const ScrollView* v = above.scroll) {
        n.rect.y -= v->scroll * n.scale;
        n.clip = n.clipped ? Intersection(n.clip, up.rect) : up.rect;
        n.clipped = true;
      }
    }
    if (const CanvasGroup* g = p.group) {
      // Group alpha multiplies down the tree: 0.5 inside 0.5 shows at 0.25. The two flags can only
      // be switched off on the way down, never back on by an inner group.
      n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      n.interactable = n.interactable && g->interactable;
      n.blocks = n.blocks && g->blocksRaycasts;
    }
    if (p.rect) p.rect->screenRect_ = n.rect;
    // A node can be hit when it has an enabled pointer handler or at least one raycast flag that
    // is on. A group that does not block raycasts leaves the node's target false, so the pointer
    // goes through to what lies behind.
    if (n.blocks) {
      n.target = p.handler;
      for (std::uint32_t f = p.flagsBegin; f < p.flagsEnd && !n.target; ++f) n.target = *raycastFlags_[f];
    }
    nodes_[i] = n;
    if (Dropdown* d = p.dropdown; d && d->expanded() && d->isActiveAndEnabled()) popup_ = d;
  }
  // A scroll left beyond its content (the screen grew, the content shrank) is held back and
  // the layout made once more with it; the second pass cannot move it again.
  if (!MeasureScrollers()) {
    // Takes back this pass's count, so a layout that had to be repeated counts as one.
    --layoutCount_;
    LayOut();
    return;
  }
  // A stick's ring is one of its children, laid out above.
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    Joystick* j = parts_[i].joystick;
    if (!j) continue;
    const RectLayout* ring = j->background.get();
    const bool hasRing = ring && NodeOf(&ring->object());
    j->Laid(hasRing ? ring->screenRect() : nodes_[i].rect, !hasRing, screen_.y, nodes_[i].scale);
  }
  // A drop-down list that was hidden or switched off closes.
  if (auto* d = static_cast<Dropdown*>(popup_.get()); d && (!d->expanded() || !NodeOf(&d->object()))) {
    d->Hide();
    popup_.Reset();
  }
}

// Gives null for objects outside the list and also between a rebuild of the parts and the next
// layout, when the index is new but nodes_ still describes the old tree. The pointer is into
// nodes_, so it must not be kept across a layout.
const UiService::Node* UiService::NodeOf(const SceneObject* o) const {
  auto it = nodeIndex_.find(o);
  return it == nodeIndex_.end() || !laidOut_ ? nullptr : &nodes_[it->second];
}

// Works out the option rectangles anew from the list's node. PointerDown, ObjectAt and DrawPopup
// all use it, so what is pressed is what is shown. It is empty when no list is open or its object
// is not laid out.
std::vector<ScreenRect> UiService::PopupRows() const {
  std::vector<ScreenRect> rows;
  auto* d = static_cast<Dropdown*>(popup_.get());
  if (!d || !d->expanded()) return rows;
  const Node* n = NodeOf(&d->object());
  if (!n) return rows;
  // A list longer than the screen (a desktop reports dozens of display modes) gets thinner
  // rows rather than rows off the screen that no pointer can reach.
  const float count = static_cast<float>(d->options.size());
  // On a screen 1080 high, 40 options of 60 pixels would need 2400, so each row becomes 27 high.
  const float h = count > 0.0f && n->rect.height * count > screen_.y ? screen_.y / count : n->rect.height;
  const float total = h * count;
  // Below the list when it fits, else above it, else from the top of the screen.
  float y = n->rect.yMax();
  // Example with a screen 1080 high: a list box from 940 to 1000 with five rows of 60 would end at
  // 1300, so the rows start at 940 - 300 = 640 and end at the box's upper edge.
  if (y + total > screen_.y) y = n->rect.y - total >= 0.0f ? n->rect.y - total : std::max(0.0f, screen_.y - total);
  for (std::size_t i = 0; i < d->options.size(); ++i)
    rows.push_back({n->rect.x, y + h * static_cast<float>(i), n->rect.width, h});
  return rows;
}

// Walks the nodes backwards, so the one drawn last is found first. Clipped content counts only
// where it is visible. Whether the node is interactable is not asked: a disabled button still
// covers what is under it.
const UiService::Node* UiService::Raycast(common::Vector2 p) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->target && it->rect.Contains(p) && (!it->clipped || it->clip.Contains(p))) return &*it;
  return nullptr;
}

// Derives each view's content height and scroll limit from the laid-out nodes and holds the scroll
// within it. Returns false when a scroll had to be changed, as the nodes were then placed with the
// old value.
bool UiService::MeasureScrollers() {
  bool settled = true;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    ScrollView* v = parts_[i].scroll;
    if (!v) continue;
    const Node& view = nodes_[i];
    // Parts are in depth-first order: the descendants follow their scroll view until a part
    // hangs from something above it.
    float bottom = view.rect.y;
    for (std::size_t j = i + 1; j < parts_.size(); ++j) {
      // Indices shrink on the way up, so the climb stops at the view itself for a descendant and
      // at something smaller for a part outside it, which ends the run.
      int up = parts_[j].parent;
      while (up > static_cast<int>(i)) up = parts_[static_cast<std::size_t>(up)].parent;
      if (up != static_cast<int>(i)) break;
      bottom = std::max(bottom, nodes_[j].rect.yMax());
    }
    const float scale = view.scale > 0.0f ? view.scale : 1.0f;
    // The content was laid out already shifted up, so the scroll is added back. With the view's
    // top at 100, its height 400, scale 2, scroll 50 and the lowest content at 700, the content is
    // 600 / 2 + 50 = 350 units high and the limit is 350 - 200 = 150.
    v->contentHeight_ = (bottom - view.rect.y) / scale + v->scroll;
    v->maxScroll_ = std::max(0.0f, v->contentHeight_ - view.rect.height / scale);
    // A NaN or infinite scroll would pass into every rectangle below the view, so it is set to 0
    // instead of being clamped.
    const float held = std::isfinite(v->scroll) ? std::clamp(v->scroll, 0.0f, v->maxScroll_) : 0.0f;
    if (held != v->scroll) {
      v->scroll = held;
      settled = false;
    }
  }
  return settled;
}

// Takes a point with y running down. It first climbs from the hit node to the nearest scroll view
// around it that contains the point, then looks among nodes drawn after the hit, topmost first.
// With nothing hit, all views are candidates.
ScrollView* UiService::ScrollerAt(common::Vector2 p) const {
  auto within = [&](const Node& n) { return n.rect.Contains(p) && (!n.clipped || n.clip.Contains(p)); };
  // What the pointer is over decides: a panel above a list keeps its drags to itself.
  std::size_t below = 0;
  if (const Node* hit = Raycast(p)) {
    const std::size_t at = nodeIndex_.at(hit->object);
    for (std::size_t i = at;;) {
      if (ScrollView* v = parts_[i].scroll; v && within(nodes_[i])) return v;
      if (parts_[i].parent < 0) break;
      i = static_cast<std::size_t>(parts_[i].parent);
    }
    // Only a list drawn above what was hit may take it: a label or the gap between two rows
    // lets the pointer through to the screen's backdrop, and the list over it still scrolls.
    below = at + 1;
  }
  for (std::size_t i = nodes_.size(); i-- > below;)
    if (parts_[i].scroll && within(nodes_[i])) return parts_[i].scroll;
  return nullptr;
}

// Turns a pointer's vertical movement into scrolling of the view noted at press time. Until the
// movement passes the slack the press belongs to the control under it; from then on the view has
// it until release. The caller updates `track.last` after this call, so here it is still the
// previous position.
void UiService::ScrollWithPointer(PointerTrack& track, const PointerSample& s) {
  auto* v = static_cast<ScrollView*>(track.scroller.get());
  if (!v || !v->isActiveAndEnabled()) return;
  const Node* n = NodeOf(&v->object());
  const float scale = n && n->scale > 0.0f ? n->scale : 1.0f;
  if (!track.scrolling) {
    // Some slack (about 1.5 mm at the smallest scale a density allows): a tap that wobbles
    // still presses the button it began on.
    constexpr float kSlopReferencePixels = 16.0f;
    // The slack is in reference units: at scale 2 the pointer has to move 32 pixels. Only vertical
    // movement counts.
    if (std::abs(s.position.y - track.pressPosition.y) < kSlopReferencePixels * scale) return;
    // A slider's knob is dragged sideways and keeps its drag.
    if (SceneObject* o = track.pressed.get(); o && o->GetComponent<Slider>()) return;
    track.scrolling = true;
    // The press under the finger is taken away: released without an up, so no click comes of it.
    PointerUp({s.id, s.position, false, true, false}, track);
    // With no pressed object left, ProcessPointers sends no more drags, and the release at the end
    // finds nobody to tell.
    track.pressed.Reset();
    // The content follows the finger from where it was pressed.
    v->ScrollBy((s.position.y - track.pressPosition.y) / scale);
    return;
  }
  // Input's y runs up: a finger moving up carries the content up.
  v->ScrollBy((s.position.y - track.last.y) / scale);
}

// Climbs from what was hit to the nearest object with an active handler, so a press on a button's
// label reaches the button. The canvas object itself is still asked before the climb ends there.
SceneObject* UiService::HandlerFor(SceneObject* hit) const {
  for (SceneObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    if (o->GetComponent<Canvas>()) break;  // events stay inside their canvas
  }
  return nullptr;
}

// Combines the groups above the object, folded into its node, with the control's own switch. An
// object that is not laid out does not react.
bool UiService::HandlerInteractable(SceneObject* handler) const {
  const Node* n = NodeOf(handler);
  if (!n || !n->interactable) return false;
  if (auto* s = handler->GetComponent<Selectable>(); s && !s->interactable) return false;
  return true;
}

// An open drop-down list is asked first, because it is drawn over everything else and its rows
// have no nodes of their own; they answer as the list's object.
SceneObject* UiService::ObjectAt(common::Vector2 screenPoint) const {
  // Objects removed since the last layout (at the end of the last frame, or by a loader) must
  // not be answered from it: its nodes would point at freed objects.
  if (PartsStale()) const_cast<UiService*>(this)->UpdateLayout();
  const common::Vector2 p = FlipY(screenPoint, screen_.y);
  for (const ScreenRect& r : PopupRows())
    if (r.Contains(p)) return &popup_->object();
  const Node* n = Raycast(p);
  return n ? n->object : nullptr;
}

bool UiService::IsPointOverUI(common::Vector2 screenPoint) const { return ObjectAt(screenPoint) != nullptr; }

bool UiService::IsPointerOverUI() const {
  const input::InputState* in = InputNow();
  return in && IsPointOverUI(in->pointerPosition());
}

// A finger that is no longer in the touch list is over nothing.
bool UiService::IsFingerOverUI(int fingerId) const {
  const input::InputState* in = InputNow();
  if (!in) return false;
  for (const auto& t : in->touches())
    if (t.fingerId == fingerId) return IsPointOverUI(t.position);
  return false;
}

// --- pointer events ------------------------------------------------------------

std::vector<UiService::PointerSample> UiService::Samples(const input::InputState& in) const {
  std::vector<PointerSample> out;
  if (!in.touches().empty()) {
    // Fingers are pointers of their own: a thumb on a joystick and another on a button.
    for (const auto& t : in.touches()) {
      // A cancelled touch is reported as ended as well, so its track does not stay behind.
      const bool ended = t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled;
      out.push_back({t.fingerId, t.position, t.phase == input::TouchPhase::Began, !ended, ended});
    }
    return out;
  }
  const bool down = in.KeyDown(input::Key::Mouse0), up = in.KeyUp(input::Key::Mouse0);
  const bool held = in.KeyHeld(input::Key::Mouse0);
  // The mouse is pointer -1. It is sampled only while its button matters, or while a track for it
  // is left over, so that such a track gets a sample that is not held and is closed.
  if (down || up || held || tracks_.count(-1)) out.push_back({-1, in.pointerPosition(), down, held, up});
  return out;
}

// Feeds each sample through press, move and release, in that order. Tracks carry a press from
// frame to frame; those that no sample has marked as seen by the end are closed by the last loop.
void UiService::ProcessPointers(EventSystem& events, const input::InputState& in) {
  for (auto& [id, t] : tracks_) t.seen = false;
  for (const PointerSample& s : Samples(in)) {
    // Down, then up: a press and a release in one frame are both delivered, in that order.
    if (s.down) PointerDown(events, s);
    // Looked up after PointerDown, which creates the track or, when the press went to an open
    // list, leaves none. Such a pointer is then ignored until its next press.
    auto it = tracks_.find(s.id);
    if (it == tracks_.end()) continue;
    it->second.seen = true;
    if (!s.down && (s.held || s.up) && !(s.position == it->second.last)) {
      // Scrolling goes before the drag, as it may take the press away; the lookup below then finds
      // no object and the control gets no drag for this movement.
      ScrollWithPointer(it->second, s);
      PointerEventData e{s.id, s.position, it->second.pressPosition, s.position - it->second.last};
      it->second.last = s.position;
      if (SceneObject* o = it->second.pressed.get())
        for (const auto& c : o->components())
          if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnDrag(e);
    }
    if (s.up || !s.held) {
      PointerUp(s, it->second);
      tracks_.erase(s.id);
    }
  }
  // A pointer that vanished (focus lost, the finger list was cleared) ends its press.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    PointerSample gone{it->first, it->second.last, false, false, true};
    PointerTrack track = it->second;
    it = tracks_.erase(it);
    track.last = gone.position;
    PointerUp(gone, track);
  }
}

// Decides who owns a press: first an open list, then the control under the pointer. The track is
// stored before listeners and handlers run, and also when no control was hit, since dragging an
// empty area can still scroll a list.
void UiService::PointerDown(EventSystem& events, const PointerSample& s) {
  const common::Vector2 p = FlipY(s.position, screen_.y);
  // An open list takes the next press: an option is chosen, anything else just closes it.
  if (auto* d = static_cast<Dropdown*>(popup_.get()); d && d->expanded()) {
    // The rows are taken before Hide, because a closed list has none.
    std::vector<ScreenRect> rows = PopupRows();
    d->Hide();
    popup_.Reset();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Contains(p)) {
        d->SetValue(static_cast<int>(i));
        break;
      }
    tracks_.erase(s.id);
    return;
  }
  const Node* hit = Raycast(p);
  SceneObject* handler = hit ? HandlerFor(hit->object) : nullptr;
  // A disabled control swallows the press; the search does not go on to a handler further up or
  // behind it.
  if (handler && !HandlerInteractable(handler)) handler = nullptr;
  // Pressing anything that is not a usable Selectable, empty space included, clears the selection.
  events.SetSelected(handler && handler->GetComponent<Selectable>() ? handler : nullptr);
  PointerTrack track;
  track.pressed = handler;
  track.pressPosition = s.position;
  track.last = s.position;
  track.seen = true;
  track.scroller = ScrollerAt(p);
  tracks_[s.id] = track;
  if (!handler) return;
  if (handler->GetComponent<Selectable>() && !pressListeners_.empty()) {
    // A copy: a listener may remove itself (or load a scene) while it is told.
    const std::map<int, PressListener> listeners = pressListeners_;
    for (const auto& [id, listen] : listeners) listen(*handler);
  }
  PointerEventData e{s.id, s.position, s.position, {}};
  for (const auto& c : handler->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerDown(e);
}

// Ids grow with each call and are not reused after a removal. The map is ordered by id, so
// listeners are told in the order they were added.
int UiService::AddPressListener(PressListener listener) {
  const int id = ++nextPressListener_;
  pressListeners_[id] = std::move(listener);
  return id;
}

void UiService::RemovePressListener(int id) { pressListeners_.erase(id); }

// Ends a press on the object that took it, wherever the pointer is now. The click is a second step
// with its own test, after every handler has had its up.
void UiService::PointerUp(const PointerSample& s, PointerTrack& track) {
  SceneObject* o = track.pressed.get();
  if (!o) return;
  PointerEventData e{s.id, s.position, track.pressPosition, s.position - track.last};
  std::vector<PointerHandler*> handlers;
  for (const auto& c : o->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) handlers.push_back(h);
  for (PointerHandler* h : handlers) h->OnPointerUp(e);
  if (!s.up) return;  // a press that was taken away is no click
  const Node* hit = Raycast(FlipY(s.position, screen_.y));
  // A click needs the pointer to be over the same handler again, not over the same object:
  // pressing a button's icon and releasing on its label still counts. The switches are asked again
  // because the up handlers may just have disabled the control.
  if (!hit || HandlerFor(hit->object) != o || !HandlerInteractable(o)) return;
  for (const auto& c : o->components())
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled()) h->OnPointerClick(e);
}

// --- frame -------------------------------------------------------------------

void UiService::OnFrameBegin() {
  // Comes before any pointer work, so that hits are tested against this frame's objects and sizes.
  UpdateLayout();
  // The first one created, when a scene has several.
  EventSystem* events = nullptr;
  for (const Handle<EventSystem>& h : eventSystems_)
    if (EventSystem* e = h.get(); e && e->isActiveAndEnabled() &&
                                  (!events || e->object().creationOrder() < events->object().creationOrder()))
      events = e;
  const input::InputState* in = InputNow();
  if (!events || !in) {
    // Without an event system or input the held presses are forgotten, and their controls get no
    // up.
    tracks_.clear();
    return;
  }
  ProcessPointers(*events, *in);
  // The wheel moves the list under the mouse; a notch up shows what lies above.
  if (const float notches = in->wheel().y; notches != 0.0f && in->touches().empty())
    if (ScrollView* v = ScrollerAt(FlipY(in->pointerPosition(), screen_.y))) v->ScrollBy(-notches * v->wheelStep);
}

// Presses and an open list belong to objects of the scene before, so neither is carried into the
// new one.
void UiService::OnSceneLoaded() {
  tracks_.clear();
  popup_.Reset();
}

void UiService::OnFocus(bool hasFocus) {
  if (!hasFocus) guiMouseHeld_ = false;
}

// Copies this frame's time, size and mouse into ImGui, so it has to run before NewFrame and with
// the service's context current. A zero or negative time step is replaced by 1/60, because ImGui
// expects a positive one.
void UiService::FeedGui() {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screen_.x, screen_.y);
  const float dt = runtime_.time().unscaledDeltaTime();
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  const input::InputState* in = InputNow();
  if (!in) {
    // ImGui's way of saying that there is no mouse: nothing is hovered at this position.
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
    return;
  }
  const common::Vector2 p = FlipY(in->pointerPosition(), screen_.y);
  io.MousePos = ImVec2(p.x, p.y);
  // A press and a release in one frame are shown to the GUI as a press now and the release in
  // the next frame, so that the click is not lost.
  const bool tapped = in->KeyDown(input::Key::Mouse0) && in->KeyUp(input::Key::Mouse0);
  io.MouseDown[0] = in->KeyHeld(input::Key::Mouse0) || tapped;
  io.MouseDown[1] = in->KeyHeld(input::Key::Mouse1);
  io.MouseWheel = in->wheel().y;
}

// Opens the ImGui frame and one bare window over the whole screen, in which the immediate calls
// draw. It has to be paired with OnGuiEnd, which closes both.
void UiService::OnGuiBegin() {
  ContextScope scope(context_);
  screen_ = CurrentScreenSize();
  FeedGui();
  ImGui::NewFrame();
  inFrame_ = true;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(screen_.x, screen_.y));
  // Begin reads these two styles, so they can be popped right after it. Without padding and border
  // the window's inner area is the whole screen.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##immediate", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleVar(2);
  gui_.inPass_ = true;
  // Button ids are counted from 0 in every pass, so a button keeps its id between frames as long
  // as the same buttons are called before it. ImGui needs that to match a release with its press.
  gui_.nextId_ = 0;
  gui_.scale_ = 1.0f;
}

void UiService::OnGuiEnd() {
  if (!inFrame_) return;
  ContextScope scope(context_);
  gui_.inPass_ = false;
  ImGui::End();
  // Objects may have moved since OnFrameBegin; this brings the nodes up to date before they are
  // drawn, and costs only the comparison when nothing changed.
  UpdateLayout();
  // The background list lies behind all windows, so the immediate GUI always appears on top of the
  // canvases.
  DrawRetained(*ImGui::GetBackgroundDrawList());
  // A cursor chosen before the window existed is shown once it does.
  if (cursor_ && !gl_->showsCursor()) gl_->SetCursor(cursor_, cursorHotSpot_);
  ImGui::Render();
  inFrame_ = false;
  gl_->Present(runtime_, ImGui::GetDrawData());
}

// Keeps the picture and its hot spot even when the GL side cannot show them yet, as OnGuiEnd tries
// again. The result is that of this first attempt.
bool UiService::SetCursor(std::shared_ptr<render::Texture> picture, common::Vector2 hotSpot) {
  cursor_ = std::move(picture);
  cursorHotSpot_ = hotSpot;
  return gl_->SetCursor(cursor_, cursorHotSpot_);
}

// --- drawing -------------------------------------------------------------------

void UiService::DrawText(ImDrawList& list, const ScreenRect& r, std::string_view text, float size, unsigned colour,
                         int align, bool wrap) const {
  if (text.empty() || !(size > 0.0f) || !font_) return;
  const float scale = size / font_->FontSize;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // Break into lines first so that every line is aligned on its own.
  std::vector<std::pair<const char*, const char*>> lines;
  // Explicit breaks always end a line, and wrapping may cut it earlier. "a", two breaks and "b"
  // give three lines with an empty one between, while a break at the very end adds none. Spaces at
  // a wrapped cut are dropped, so the next line does not start indented.
  for (const char* s = begin; s < end;) {
    const char* nl = std::find(s, end, '\n');
    const char* lineEnd = nl;
    if (wrap && r.width > 0.0f) {
      const char* cut = font_->CalcWordWrapPositionA(scale, s, nl, r.width);
      if (cut == s && cut < nl) ++cut;  // one glyph wider than the box still advances
      lineEnd = cut;
    }
    lines.push_back({s, lineEnd});
    s = lineEnd;
    if (s == nl) ++s;
    else
      while (s < end && *s == ' ') ++s;
  }
  const float lineHeight = size;
  const float total = lineHeight * static_cast<float>(lines.size());
  // The alignment counts row by row through a 3 by 3 table: 5 gives h = 2 and v = 1, which is
  // right-aligned in the middle.
  const int h = align % 3, v = align / 3;
  float y = v == 0 ? r.y : (v == 1 ? r.y + (r.height - total) * 0.5f : r.yMax() - total);
  // Text larger than its box is cut at the box; the clip is intersected with the current one, so
  // text inside a scroll view stays within the view too.
  list.PushClipRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), true);
  for (const auto& [s, e] : lines) {
    const float w = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, s, e).x;
    const float x = h == 0 ? r.x : (h == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    list.AddText(font_, size, ImVec2(x, y), colour, s, e);
    y += lineHeight;
  }
  list.PopClipRect();
}

// Draws in list order, so later parts cover earlier ones, which is the reverse of the order
// Raycast searches in. The open list comes last and outside any clip, so a scroll view does not
// cut it.
void UiService::DrawRetained(ImDrawList& list) {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (!n.clipped) {
      DrawNode(list, n, parts_[i]);
      continue;
    }
    if (n.clip.width <= 0.0f || n.clip.height <= 0.0f) continue;
    list.PushClipRect(ImVec2(n.clip.x, n.clip.y), ImVec2(n.clip.xMax(), n.clip.yMax()), true);
    DrawNode(list, n, parts_[i]);
    list.PopClipRect();
  }
  DrawPopup(list);
}

// Draws one object's own look: its picture, or a plain box for a control without one, then the
// built-in toggle, slider, list arrow and stick, and its text on top.
void UiService::DrawNode(ImDrawList& list, const Node& n, const Parts& p) {
  const ScreenRect& r = n.rect;
  const ImVec2 a(r.x, r.y), b(r.xMax(), r.yMax());
  const float round = 6.0f * n.scale;
  const Selectable* sel = p.selectable;
  common::Colour state = sel ? sel->StateColour() : common::Colour::White();
  // A control disabled by a group above it looks disabled even though its own switch is on.
  if (sel && !n.interactable) state = sel->disabledColour;

  if (const Image* img = p.image) {
    // A toggle's mark shows only while the toggle is on.
    bool hidden = false;
    for (std::uint32_t i = p.hidersBegin; i < p.hidersEnd; ++i) {
      const Toggle* t = hiders_[i];
      // The part belongs to an object, which may hold several pictures, so the drawn one is
      // compared with the toggle's mark. One toggle that is off is enough to hide it.
      if (t->graphic.get() == img && !t->isOn) hidden = true;
    }
    if (!hidden) {
      const ImU32 colour = ToU32(sel ? Tint(img->colour, state) : img->colour, n.alpha);
      if (void* tex = img->sprite ? gl_->TextureId(runtime_, img->sprite) : nullptr) list.AddImage(tex, a, b, ImVec2(0, 0), ImVec2(1, 1), colour);
      else list.AddRectFilled(a, b, colour);
    }
  } else if (sel && !dynamic_cast<const Toggle*>(sel) && !dynamic_cast<const Slider*>(sel)) {
    list.AddRectFilled(a, b, ToU32(state, n.alpha), round);
    list.AddRect(a, b, ToU32({0.35f, 0.35f, 0.38f, 1.0f}, n.alpha), round, 0, std::max(1.0f, n.scale));
  }

  // Casting a null selectable gives null, so this block and the two after it are passed over for
  // objects without a control.
  if (const auto* t = dynamic_cast<const Toggle*>(sel); t) {
    const float side = std::min(r.height, r.width) * 0.8f;
    // The box is centred in a square as wide as the row is high, at the left end. For a row 300 by
    // 50 the side is 40, and the box starts 5 pixels in from the left and the top.
    const ImVec2 ba(r.x + (r.height - side) * 0.5f, r.y + (r.height - side) * 0.5f), bb(ba.x + side, ba.y + side);
    if (!t->graphic) {
      list.AddRectFilled(ba, bb, ToU32(state, n.alpha), round);
      list.AddRect(ba, bb, ToU32({0.3f, 0.3f, 0.3f, 1.0f}, n.alpha), round, 0, std::max(1.0f, 2.0f * n.scale));
      if (t->isOn) {
        const ImVec2 pts[3] = {ImVec2(ba.x + side * 0.2f, ba.y + side * 0.5f), ImVec2(ba.x + side * 0.42f, ba.y + side * 0.75f),
                               ImVec2(ba.x + side * 0.8f, ba.y + side * 0.25f)};
        list.AddPolyline(pts, 3, ToU32({0.1f, 0.5f, 0.1f, 1.0f}, n.alpha), 0, std::max(2.0f, side * 0.12f));
      }
    }
  }
  if (const auto* s = dynamic_cast<const Slider*>(sel); s) {
    const float cy = r.y + r.height * 0.5f, th = std::max(4.0f, r.height * 0.2f);
    // The knob's centre runs from one edge to the other: at 0.25 on a slider 400 wide it sits 100
    // pixels from the left.
    const float kx = r.x + r.width * s->normalizedValue();
    list.AddRectFilled(ImVec2(r.x, cy - th * 0.5f), ImVec2(r.xMax(), cy + th * 0.5f), ToU32({0.6f, 0.6f, 0.6f, 1.0f}, n.alpha), th * 0.5f);
    list.AddRectFilled(ImVec2(r.x, cy - th * 0.5f), ImVec2(kx, cy + th * 0.5f), ToU32(s->fillColour, n.alpha), th * 0.5f);
    list.AddCircleFilled(ImVec2(kx, cy), r.height * 0.4f, ToU32(state, n.alpha));
    list.AddCircle(ImVec2(kx, cy), r.height * 0.4f, ToU32({0.3f, 0.3f, 0.3f, 1.0f}, n.alpha), 0, std::max(1.0f, n.scale));
  }
  if (const auto* d = dynamic_cast<const Dropdown*>(sel); d) {
    const float s = r.height * 0.25f, cx = r.xMax() - r.height * 0.5f, cy = r.y + r.height * 0.5f;
    list.AddTriangleFilled(ImVec2(cx - s, cy - s * 0.5f), ImVec2(cx + s, cy - s * 0.5f), ImVec2(cx, cy + s * 0.6f),
                           ToU32({0.2f, 0.2f, 0.2f, 1.0f}, n.alpha));
    if (!d->captionText) {
      // Leaves 12 units on the left and, on the right, a square as wide as the box is high for the
      // arrow.
      const ScreenRect inner{r.x + 12.0f * n.scale, r.y, r.width - r.height - 12.0f * n.scale, r.height};
      DrawText(list, inner, d->shownText(), 28.0f * n.scale, ToU32(common::Colour::Black(), n.alpha),
               static_cast<int>(TextAlign::MiddleLeft), false);
    }
  }
  // The built-in stick is drawn only when the scene supplies neither a ring nor a handle picture.
  if (const Joystick* j = p.drawnJoystick; j && !j->background && !j->handle) {
    const ImVec2 c(j->baseCentre().x, j->baseCentre().y);
    const float rad = j->baseRadius();
    list.AddCircleFilled(c, rad, ToU32({1.0f, 1.0f, 1.0f, 0.25f}, n.alpha));
    list.AddCircle(c, rad, ToU32({1.0f, 1.0f, 1.0f, 0.6f}, n.alpha), 0, std::max(2.0f, 3.0f * n.scale));
    const common::Vector2 d = j->Direction() * (rad * std::max(j->handleRange, 0.0f));
    // The stick's direction has y running up, so y is subtracted here. A negative handle range is
    // treated as 0, which keeps the knob in the centre.
    list.AddCircleFilled(ImVec2(c.x + d.x, c.y - d.y), rad * 0.4f, ToU32({1.0f, 1.0f, 1.0f, 0.7f}, n.alpha));
  }
  if (const Text* t = p.text)
    DrawText(list, r, t->text, t->fontSize * n.scale, ToU32(t->colour, n.alpha), static_cast<int>(t->alignment), t->wordWrap);
}

void UiService::DrawPopup(ImDrawList& list) {
  auto* d = static_cast<Dropdown*>(popup_.get());
  if (!d) return;
  const Node* n = NodeOf(&d->object());
  if (!n) return;
  const std::vector<ScreenRect> rows = PopupRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ScreenRect& r = rows[i];
    const bool chosen = static_cast<int>(i) == d->value;
    list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()),
                       ToU32(chosen ? common::Colour{0.8f, 0.88f, 1.0f, 1.0f} : common::Colour::White(), n->alpha));
    list.AddRect(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToU32({0.6f, 0.6f, 0.6f, 1.0f}, n->alpha));
    const ScreenRect inner{r.x + 12.0f * n->scale, r.y, r.width - 24.0f * n->scale, r.height};
    // The text shrinks with thinned rows: at scale 1 a row 27 pixels high gets text of 21.6 pixels
    // instead of 28.
    DrawText(list, inner, d->options[i], std::min(28.0f * n->scale, r.height * 0.8f), ToU32(common::Colour::Black(), n->alpha),
             static_cast<int>(TextAlign::MiddleLeft), false);
  }
}

// Tells whether every character has a glyph of its own in the loaded font. Empty text can be
// shown; without a font nothing can. Line breaks and spaces are passed over, as they need no
// picture.
bool UiService::CanShow(std::string_view utf8) const {
  if (!font_) return false;
  const char* s = utf8.data();
  const char* end = s + utf8.size();
  while (s < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, s, end);
    if (n <= 0) return false;
    s += n;
    if (c == '\n' || c == ' ') continue;
    // The plain lookup would answer with the font's replacement glyph, and a missing character
    // would then look present.
    if (!font_->FindGlyphNoFallback(static_cast<ImWchar>(c))) return false;
  }
  return true;
}

// --- immediate-mode GUI ------------------------------------------------------------

ImmediateGui* ImmediateGui::Of(Runtime& rt) {
  UiService* s = rt.Service<UiService>();
  return s ? &s->gui() : nullptr;
}

// In GUI units, not pixels: at scale 2 a screen 1920 pixels wide is 960 units wide.
float ImmediateGui::screenWidth() const { return service_->screen_.x / scale_; }
float ImmediateGui::screenHeight() const { return service_->screen_.y / scale_; }

// Zero, negative, NaN and infinite scales become 1, because the screen size in units is found by
// dividing by this value. The scale lasts until the end of the pass; OnGuiBegin sets it back to 1.
void ImmediateGui::SetScale(float pixelsPerUnit) {
  scale_ = pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0f;
}

ScreenRect ImmediateGui::ToPixels(const ScreenRect& r) const {
  return {r.x * scale_, r.y * scale_, r.width * scale_, r.height * scale_};
}

// Guards each drawing call, since outside a pass there is no window to draw into. The warning is
// given once, whichever call was first, so a script calling every frame does not flood the log.
bool ImmediateGui::Usable(const char* what) {
  if (inPass_) return true;
  if (!warnedOutside_) {
    service_->runtime_.log().Warning(std::string("GUI ") + what + " called outside a GUI pass; nothing is drawn");
    warnedOutside_ = true;
  }
  return false;
}

// A size of 0 or less means one thirtieth of the screen's height, but at least 12.
static float FontSizeOf(const GuiStyle& style, float screenHeight) {
  return style.fontSize > 0.0f ? style.fontSize : std::max(12.0f, screenHeight / 30.0f);
}

// The style with its sizes in pixels; a font that follows the screen follows it in units.
GuiStyle ImmediateGui::ToPixels(const GuiStyle& style) const {
  GuiStyle px = style;
  px.fontSize = FontSizeOf(style, screenHeight()) * scale_;
  px.padding = style.padding * scale_;
  return px;
}

// An invisible ImGui button handles the mouse, and the visible one is painted over the same
// rectangle by hand. True is returned in the frame in which a press that began on it is released
// over it.
bool ImmediateGui::Button(const ScreenRect& units, std::string_view text, const GuiStyle& unitStyle) {
  if (!Usable("button")) return false;
  const ScreenRect r = ToPixels(units);
  const GuiStyle style = ToPixels(unitStyle);
  ContextScope scope(service_->context_);
  ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
  ImGui::PushID(nextId_++);
  // ImGui does not accept an item of zero size, so each side is at least one pixel.
  const bool clicked = ImGui::InvisibleButton("##button", ImVec2(std::max(r.width, 1.0f), std::max(r.height, 1.0f)));
  // Both questions are about the last item submitted, so they have to come before anything else is
  // added to the window.
  const bool hovered = ImGui::IsItemHovered(), active = ImGui::IsItemActive();
  ImGui::PopID();
  ImDrawList& list = *ImGui::GetWindowDrawList();
  const common::Colour bg = active ? style.activeBackground : (hovered ? style.hoverBackground : style.normalBackground);
  list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToU32(bg), 4.0f);
  const ScreenRect inner{r.x + style.padding, r.y + style.padding, r.width - 2.0f * style.padding, r.height - 2.0f * style.padding};
  service_->DrawText(list, inner, text, FontSizeOf(style, service_->screen_.y), ToU32(style.textColour),
                     static_cast<int>(style.alignment), style.wordWrap);
  return clicked;
}

// Draws only: it takes no ImGui id, so showing or hiding a label does not shift the ids of the
// buttons after it. A background with zero alpha is left out.
void ImmediateGui::Label(const ScreenRect& units, std::string_view text, const GuiStyle& unitStyle) {
  if (!Usable("label")) return;
  const ScreenRect r = ToPixels(units);
  const GuiStyle style = ToPixels(unitStyle);
  ContextScope scope(service_->context_);
  ImDrawList& list = *ImGui::GetWindowDrawList();
  if (style.labelBackground.a > 0.0f) list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToU32(style.labelBackground));
  const ScreenRect inner{r.x + style.padding, r.y + style.padding, r.width - 2.0f * style.padding, r.height - 2.0f * style.padding};
  service_->DrawText(list, inner, text, FontSizeOf(style, service_->screen_.y), ToU32(style.textColour),
                     static_cast<int>(style.labelAlignment), style.wordWrap);
}

// Paints a plain rectangle in call order, so it has to come before the labels and buttons that
// should appear on it. It takes no input.
void ImmediateGui::Box(const ScreenRect& units, common::Colour colour) {
  if (!Usable("box")) return;
  const ScreenRect r = ToPixels(units);
  ContextScope scope(service_->context_);
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()), ToU32(colour));
}

}  // namespace engine::ui
