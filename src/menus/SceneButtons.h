#pragma once
// The main menu's play buttons: one for every game scene of the build list, made when the menu
// starts, so a scene added to content/scenes/build.json gets its button without an edit here.
// Build index 0 (the loading screen), the menu's own scene and the scenes named in `screens`
// (settings, shop and the like, which have buttons of their own) get none. Each button is a
// clone of `buttonTemplate` with the scene's name on its "Label" and the picture
// textures/scenes/<Scene>.png on its "Picture"; a scene without a picture shows its name only.
// The buttons fill the `grid` object's rectangle: cells as large as fit, in as many columns as
// make them largest.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Layout.h"

namespace menus {

class SceneButtons : public engine::Component {
 public:
  std::vector<std::string> screens;
  engine::Handle<engine::SceneObject> buttonTemplate;
  engine::Handle<engine::ui::GridLayout> grid;
  // Width over height of a cell.
  float cellAspect = 1.4f;
  // The least height of a cell (reference pixels; 0: none). Where every button cannot be that
  // high inside the grid's area, the rows run on below it, for a scroll view on the grid.
  float minCellHeight = 0.0f;

  static void Describe(engine::TypeBuilder<SceneButtons>& t) {
    t.Field("screens", &SceneButtons::screens)
        .Field("buttonTemplate", &SceneButtons::buttonTemplate)
        .Field("grid", &SceneButtons::grid)
        .Field("cellAspect", &SceneButtons::cellAspect)
        .Field("minCellHeight", &SceneButtons::minCellHeight);
  }

  void OnStart() override;
  void OnLateFrame() override;

  // The scenes that get a play button, in build order.
  static std::vector<std::string> GameScenes(const std::vector<std::string>& buildList,
                                             const std::vector<std::string>& screens, const std::string& menuScene);
  static std::string PicturePath(const std::string& scene) { return "textures/scenes/" + scene + ".png"; }

  struct Fit {
    int columns = 1;
    float cellWidth = 0.0f, cellHeight = 0.0f;
  };
  // The largest cells of shape `aspect` for `count` buttons in an area of `width` x `height`
  // (reference pixels) with `spacing` between cells.
  static Fit FitCells(int count, float width, float height, float spacing, float aspect);
  // The same, with cells at least `minHeight` high: as many columns of the least size as the
  // width takes, however many rows that makes.
  static Fit FitCells(int count, float width, float height, float spacing, float aspect, float minHeight);

  const std::vector<engine::Handle<engine::SceneObject>>& buttons() const { return buttons_; }

 private:
  void AddButton(const std::string& scene);
  std::vector<engine::Handle<engine::SceneObject>> buttons_;
  int basePaddingLeft_ = 0;
};

}  // namespace menus
