#include "building/BuildSlotsScreen.h"

#include <algorithm>
#include <functional>

#include "building/BuildSlots.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"

namespace BuildSystem {

namespace {

using common::Colour;
using common::Vector2;
using engine::SceneObject;

// A rectangle at (x, y) from the parent's top left, in reference pixels, y downwards.
engine::ui::RectLayout* At(SceneObject* o, float x, float y, float w, float h) {
  auto* r = o->AddComponent<engine::ui::RectLayout>();
  r->anchorMin = r->anchorMax = r->pivot = {0.0f, 1.0f};
  r->position = {x, -y};
  r->size = {w, h};
  return r;
}

engine::ui::Text* Label(engine::Runtime& rt, SceneObject* parent, const std::string& text, float x, float y, float w,
                        float h, float size, engine::ui::TextAlign align) {
  SceneObject* o = rt.CreateObject("Label", parent);
  At(o, x, y, w, h);
  auto* t = o->AddComponent<engine::ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->colour = Colour::White();
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

// The same from the parent's bottom left (x >= 0) or bottom right (x < 0: -x from the right edge).
engine::ui::RectLayout* Foot(SceneObject* o, float x, float y, float w, float h) {
  auto* r = o->AddComponent<engine::ui::RectLayout>();
  r->anchorMin = r->anchorMax = r->pivot = {x < 0.0f ? 1.0f : 0.0f, 0.0f};
  r->position = {x, y};
  r->size = {w, h};
  return r;
}

// A button with its caption, placed by `place` (At or Foot).
void Button(engine::Runtime& rt, SceneObject* parent, const std::string& name, float x, float y, float w, float h,
            std::function<void()> onClick,
            engine::ui::RectLayout* (*place)(SceneObject*, float, float, float, float) = At) {
  SceneObject* o = rt.CreateObject(name, parent);
  place(o, x, y, w, h);
  o->AddComponent<engine::ui::Button>()->onClick.AddListener(std::move(onClick));
  SceneObject* label = rt.CreateObject("Label", o);
  auto* r = label->AddComponent<engine::ui::RectLayout>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->size = {0, 0};
  auto* t = label->AddComponent<engine::ui::Text>();
  t->text = name;
  t->fontSize = 24;
  t->raycastTarget = false;
}

}  // namespace

void BuildSlotsScreen::Describe(engine::TypeBuilder<BuildSlotsScreen>& t) {
  t.Field("store", &BuildSlotsScreen::store)
      .Field("toggleKey", &BuildSlotsScreen::toggleKey)
      .Operation("Open", &BuildSlotsScreen::Open)
      .Operation("Close", &BuildSlotsScreen::Close)
      .Operation("ToggleScreen", &BuildSlotsScreen::ToggleScreen)
      .Operation("SaveNew", &BuildSlotsScreen::SaveNew);
}

SlotStore* BuildSlotsScreen::Store() const {
  SceneObject* o = store.get();
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (auto* s = dynamic_cast<SlotStore*>(c.get())) return s;
  return nullptr;
}

bool BuildSlotsScreen::isOpen() const { return root_ && root_->activeSelf(); }

void BuildSlotsScreen::Open() {
  if (!Store()) {
    log().Error("BuildSlotsScreen on " + object().name() + ": its store object keeps no slots");
    return;
  }
  if (!root_) Build();
  root_->SetActive(true);
  Refresh();
}

void BuildSlotsScreen::Close() {
  if (root_) root_->SetActive(false);
  hiddenFrames_ = 0;
}

void BuildSlotsScreen::OnFrame() {
  if (hiddenFrames_ > 0 && --hiddenFrames_ == 0 && root_) {
    root_->SetActive(true);
    Refresh();
  }
  auto* in = runtime().Service<engine::input::Input>();
  if (in && !toggleKey.empty() && in->KeyPressed(toggleKey)) ToggleScreen();
}

void BuildSlotsScreen::Build() {
  engine::Runtime& rt = runtime();
  SceneObject* root = rt.CreateObject("Builds screen");
  root_ = root;
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->sortOrder = 50;
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 1.0f;
  // The backdrop takes every press that misses the window: nothing is placed or removed behind.
  SceneObject* backdrop = rt.CreateObject("Backdrop", root);
  auto* full = backdrop->AddComponent<engine::ui::RectLayout>();
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  full->size = {0, 0};
  backdrop->AddComponent<engine::ui::Image>()->colour = {0, 0, 0, 0.55f};

  // As high as the screen and narrow enough for the smallest canvas (about 670 x 500 reference
  // pixels on a small dense phone): the slots scroll between the header and the page buttons,
  // and every button keeps a finger's size (72 reference pixels, 7 mm there).
  SceneObject* window = rt.CreateObject("Window", root);
  auto* wr = window->AddComponent<engine::ui::RectLayout>();
  wr->anchorMin = {0.5f, 0.0f};
  wr->anchorMax = {0.5f, 1.0f};
  wr->size = {kWindowWidth, -24.0f};
  window->AddComponent<engine::ui::Image>()->colour = {0.12f, 0.13f, 0.16f, 0.96f};

  // The buttons may outlive the screen, so each keeps its own handle to it. The two factories
  // below only borrow this one: copies of one handle dying side by side at the end of Build()
  // were a reference count GCC could not follow, and it took the first release for the last.
  engine::Handle<BuildSlotsScreen> self(this);
  auto call = [&self](void (BuildSlotsScreen::*fn)()) {
    return [self, fn] {
      if (BuildSlotsScreen* s = self.get()) (s->*fn)();
    };
  };
  auto rowCall = [&self](void (BuildSlotsScreen::*fn)(int), int row) {
    return [self, fn, row] {
      if (BuildSlotsScreen* s = self.get()) (s->*fn)(row);
    };
  };
  // The header starts below the banner strip at the top centre, which on a large tablet of low
  // density reaches about 80 reference pixels down.
  Label(rt, window, "Builds", 16, 84, 200, 72, 36, engine::ui::TextAlign::MiddleLeft);
  Button(rt, window, "Save new", 300, 84, 160, 72, call(&BuildSlotsScreen::SaveNew));
  Button(rt, window, "Close", 472, 84, 160, 72, call(&BuildSlotsScreen::Close));

  SceneObject* list = rt.CreateObject("Slots", window);
  auto* lr = list->AddComponent<engine::ui::RectLayout>();
  lr->anchorMin = {0, 0};
  lr->anchorMax = {1, 1};
  lr->position = {0.0f, (kFootHeight - kHeadHeight) * 0.5f};
  lr->size = {-24.0f, -(kHeadHeight + kFootHeight)};
  list->AddComponent<engine::ui::ScrollView>();

  rows_.clear();
  for (int i = 0; i < kRows; ++i) {
    const float y = 112.0f * static_cast<float>(i);
    SceneObject* row = rt.CreateObject("Slot " + std::to_string(i), list);
    At(row, 0, y, 624, 104);
    SceneObject* pic = rt.CreateObject("Picture", row);
    At(pic, 0, 18, 120, 68);
    auto* image = pic->AddComponent<engine::ui::Image>();
    image->raycastTarget = false;
    auto* label = Label(rt, row, "", 128, 0, 160, 104, 20, engine::ui::TextAlign::MiddleLeft);
    Button(rt, row, "Load", 292, 12, 100, 80, rowCall(&BuildSlotsScreen::LoadRow, i));
    Button(rt, row, "Save here", 400, 12, 120, 80, rowCall(&BuildSlotsScreen::SaveRow, i));
    Button(rt, row, "Delete", 528, 12, 96, 80, rowCall(&BuildSlotsScreen::DeleteRow, i));
    rows_.push_back({row, image, label});
  }
  Button(rt, window, "Previous", 12, 8, 150, 72, call(&BuildSlotsScreen::PreviousPage), Foot);
  Button(rt, window, "Next", -12, 8, 150, 72, call(&BuildSlotsScreen::NextPage), Foot);
  message_ = Label(rt, window, "", 0, 0, 0, 0, 18, engine::ui::TextAlign::MiddleCenter);
  // Between the page buttons, whatever the window's height.
  if (auto* mr = message_->GetComponent<engine::ui::RectLayout>()) {
    mr->anchorMin = {0.0f, 0.0f};
    mr->anchorMax = {1.0f, 0.0f};
    mr->pivot = {0.5f, 0.0f};
    mr->position = {0.0f, 4.0f};
    mr->size = {-2.0f * (12.0f + 150.0f + 8.0f), 80.0f};
  }
}

void BuildSlotsScreen::Refresh() {
  SlotStore* s = Store();
  if (!s || !root_) return;
  const std::vector<SlotInfo> slots = s->List();
  const int pages = std::max(1, (static_cast<int>(slots.size()) + kRows - 1) / kRows);
  page_ = std::clamp(page_, 0, pages - 1);
  rowNames_.clear();
  for (int i = 0; i < kRows; ++i) {
    const std::size_t at = static_cast<std::size_t>(page_ * kRows + i);
    Row& row = rows_[static_cast<std::size_t>(i)];
    if (!row.object) continue;
    const bool used = at < slots.size();
    row.object->SetActive(used);
    if (!used) continue;
    const SlotInfo& info = slots[at];
    rowNames_.push_back(info.name);
    row.label->text = info.name + "\n" + info.date;
    row.picture->sprite = nullptr;
    row.picture->colour = {0.3f, 0.3f, 0.33f, 1.0f};
    if (!info.picturePath.empty()) {
      const auto bytes = engine::platform::ReadWholeFile(info.picturePath);
      std::string error;
      if (bytes.status == engine::platform::ReadStatus::Ok) {
        if (auto tex = engine::render::Texture::Decode(std::vector<uint8_t>(bytes.bytes.begin(), bytes.bytes.end()), error)) {
          row.picture->sprite = tex;
          row.picture->colour = Colour::White();
        } else {
          log().Warning("Picture of the build \"" + info.name + "\": " + error);
        }
      }
    }
  }
  std::string text = s->message();
  if (slots.empty() && text.empty()) text = "No saved builds yet: \"Save new\" keeps what you built.";
  if (pages > 1) text += (text.empty() ? "" : "\n") + std::string("Page ") + std::to_string(page_ + 1) + " of " + std::to_string(pages);
  if (message_) message_->text = text;
}

std::string BuildSlotsScreen::messageText() const { return message_ ? message_->text : ""; }

void BuildSlotsScreen::SaveNew() {
  SlotStore* s = Store();
  if (!s) return;
  if (s->Save(s->FreeName()) && root_ && root_->activeSelf()) {
    root_->SetActive(false);
    hiddenFrames_ = 3;
  }
  Refresh();
}

void BuildSlotsScreen::SaveRow(int row) {
  SlotStore* s = Store();
  if (!s || row < 0 || row >= static_cast<int>(rowNames_.size())) return;
  if (s->Save(rowNames_[static_cast<std::size_t>(row)]) && root_ && root_->activeSelf()) {
    root_->SetActive(false);
    hiddenFrames_ = 3;
  }
  Refresh();
}

void BuildSlotsScreen::LoadRow(int row) {
  SlotStore* s = Store();
  if (!s || row < 0 || row >= static_cast<int>(rowNames_.size())) return;
  const SlotLoad r = s->Load(rowNames_[static_cast<std::size_t>(row)]);
  // A clean load goes straight back to the build; a load with a problem stays to say so.
  if (r.read && r.skipped == 0) Close();
  else Refresh();
}

void BuildSlotsScreen::DeleteRow(int row) {
  SlotStore* s = Store();
  if (!s || row < 0 || row >= static_cast<int>(rowNames_.size())) return;
  s->Delete(rowNames_[static_cast<std::size_t>(row)]);
  Refresh();
}

void BuildSlotsScreen::NextPage() {
  ++page_;
  Refresh();
}

void BuildSlotsScreen::PreviousPage() {
  page_ = std::max(0, page_ - 1);
  Refresh();
}

}  // namespace BuildSystem
