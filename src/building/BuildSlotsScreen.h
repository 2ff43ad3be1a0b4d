#pragma once
// The list screen of saved builds: a window over the scene with a row per slot (its picture,
// name and date, and Load, "Save here" and Delete buttons), "Save new", Close, paging, and a
// line for what the last action did (a failed save says so here). Every control is an
// on-screen button, so a finger and a mouse work it alike; B on the desktop opens and closes
// it, as the panel's "Builds" button does. The screen is built in code on first opening, in a
// canvas above the scene's own, so that the placer and remover see the pointer as over the UI
// while it is open.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace BuildSystem {

class SlotStore;

class BuildSlotsScreen : public engine::Component {
 public:
  // The object whose component keeps the slots (a BuildSlots, or the construction kit's).
  engine::Handle<engine::SceneObject> store;
  std::string toggleKey = "B";

  static void Describe(engine::TypeBuilder<BuildSlotsScreen>& t);

  void Open();
  void Close();
  void ToggleScreen() { isOpen() ? Close() : Open(); }
  bool isOpen() const;
  // The buttons' work, public for the scene's bindings and for tests.
  void SaveNew();
  void SaveRow(int row);
  void LoadRow(int row);
  void DeleteRow(int row);
  void NextPage();
  void PreviousPage();

  static constexpr int kRows = 4;
  static constexpr float kWindowWidth = 648.0f;
  // Reference pixels above and below the scrolling slots: the header under the banner strip,
  // the page buttons at the foot.
  static constexpr float kHeadHeight = 168.0f;
  static constexpr float kFootHeight = 92.0f;
  // The slots on the rows as shown (for tests).
  const std::vector<std::string>& rowNames() const { return rowNames_; }
  std::string messageText() const;

  void OnFrame() override;

 private:
  SlotStore* Store() const;
  void Build();
  void Refresh();

  engine::Handle<engine::SceneObject> root_;
  engine::Handle<engine::ui::Text> message_;
  struct Row {
    engine::Handle<engine::SceneObject> object;
    engine::Handle<engine::ui::Image> picture;
    engine::Handle<engine::ui::Text> label;
  };
  std::vector<Row> rows_;
  std::vector<std::string> rowNames_;
  int page_ = 0;
  int hiddenFrames_ = 0;  // the screen steps out of the picture a save takes
};

}  // namespace BuildSystem
