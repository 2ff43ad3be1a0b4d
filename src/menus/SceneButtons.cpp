/*
 * Builds a row-and-column menu of scene buttons and keeps its cells sized to the screen. At start
 * the build list is filtered and one template clone per remaining scene is put under the grid,
 * with its text, picture and click action set. From then on the late-frame step measures the
 * grid's rectangle, asks the fitting functions for a column count and cell size, and writes both
 * into the layout. The left padding found at start is shared between the two phases, as the base
 * for centring.
 */
#include "menus/SceneButtons.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiService.h"

namespace menus {

// Starts at index 1, so an empty list or one with a single entry gives no scenes. A name listed
// twice is kept at its first place.
std::vector<std::string> SceneButtons::GameScenes(const std::vector<std::string>& buildList,
                                                  const std::vector<std::string>& screens,
                                                  const std::string& menuScene) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < buildList.size(); ++i) {
    const std::string& name = buildList[i];
    if (name == menuScene || std::find(screens.begin(), screens.end(), name) != screens.end()) continue;
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

// Tries each column count and keeps the widest cell. With 4 buttons in 300 x 200, no spacing and
// aspect 1.5, one column gives width 75, two give 150, three give 100 and four give 75, so the
// result is 2 columns of 150 x 100. On a tie the smaller column count stays. Unusable input
// returns one column with cells of size zero.
SceneButtons::Fit SceneButtons::FitCells(int count, float width, float height, float spacing, float aspect) {
  Fit best;
  if (count < 1 || width <= 0.0f || height <= 0.0f || aspect <= 0.0f) return best;
  for (int columns = 1; columns <= count; ++columns) {
    const int rows = (count + columns - 1) / columns;
    float w = (width - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    float h = (height - spacing * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    if (w <= 0.0f || h <= 0.0f) continue;
    w = std::min(w, h * aspect);
    if (w > best.cellWidth) best = {columns, w, w / aspect};
  }
  return best;
}

SceneButtons::Fit SceneButtons::FitCells(int count, float width, float height, float spacing, float aspect,
                                         float minHeight) {
  Fit best = FitCells(count, width, height, spacing, aspect);
  if (!(minHeight > 0.0f) || best.cellHeight >= minHeight || count < 1 || !(aspect > 0.0f)) return best;
  const float w = minHeight * aspect;
  // A row of n cells needs n * w + (n - 1) * spacing, hence the spacing added on both sides of the
  // division. With width 300, spacing 10 and w 100, 310 / 110 gives 2 columns. The clamp keeps one
  // column even where a single cell is wider than the area.
  const int columns = std::clamp(static_cast<int>(std::floor((width + spacing) / (w + spacing))), 1, count);
  return {columns, w, minHeight};
}

void SceneButtons::OnStart() {
  if (!buttonTemplate.get() || !grid.get()) {
    log().Error("SceneButtons on \"" + object().name() + "\": buttonTemplate or grid is not set");
    return;
  }
  // Must be read before the first late frame, which overwrites the grid's left padding.
  basePaddingLeft_ = grid->paddingLeft;
  const engine::SceneManager& scenes = runtime().scenes();
  for (const std::string& scene : GameScenes(scenes.buildList(), screens, scenes.activeSceneName())) AddButton(scene);
}

void SceneButtons::AddButton(const std::string& scene) {
  engine::SceneObject* button = runtime().Instantiate(*buttonTemplate.get(), &grid->object());
  button->SetName(scene);
  button->SetActive(true);
  if (engine::Transform* label = button->transform().Find("Label"))
    if (auto* text = label->object().GetComponent<engine::ui::Text>()) text->text = scene;
  if (auto* b = button->GetComponent<engine::ui::Button>())
    b->onClick.AddListener([rt = &runtime(), scene] { rt->scenes().LoadScene(scene); });
  engine::Transform* picture = button->transform().Find("Picture");
  const std::string path = PicturePath(scene);
  std::error_code ec;
  std::shared_ptr<engine::render::Texture> texture;
  // The file is looked for first, so a scene without a picture ends in the warning below and not
  // in a load attempt.
  if (std::filesystem::is_regular_file(runtime().ContentPath(path), ec)) {
    engine::ReadContext ctx = engine::ReadContext::Detached(runtime());
    texture = runtime().assets().Load<engine::render::Texture>(path, ctx);
  }
  if (!texture) log().Warning("Scene \"" + scene + "\" has no picture " + path + "; its button shows the name only");
  if (picture) {
    if (auto* image = picture->object().GetComponent<engine::ui::Image>()) image->sprite = texture;
    picture->object().SetActive(texture != nullptr);
  }
  buttons_.emplace_back(button);
}

void SceneButtons::OnLateFrame() {
  engine::ui::GridLayout* layout = grid.get();
  auto* ui = runtime().Service<engine::ui::UiService>();
  auto* rect = layout ? layout->GetComponent<engine::ui::RectLayout>() : nullptr;
  if (!layout || !ui || !rect || buttons_.empty()) return;
  // The grid's own rectangle on screen, back in reference pixels.
  const engine::ui::ScreenRect area = rect->screenRect();
  float scale = 0.0f;
  if (auto* canvas = layout->object().GetComponentInParent<engine::ui::Canvas>()) scale = canvas->scaleFactor();
  if (scale <= 0.0f || area.width <= 0.0f) return;
  const float spacing = layout->spacing.x;
  const float width = area.width / scale - static_cast<float>(basePaddingLeft_ + layout->paddingRight);
  const float height = area.height / scale - static_cast<float>(layout->paddingTop + layout->paddingBottom);
  const Fit fit = FitCells(static_cast<int>(buttons_.size()), width, height, spacing, cellAspect, minCellHeight);
  layout->cellSize = {fit.cellWidth, fit.cellHeight};
  layout->constraintCount = fit.columns;
  // Centred across the area: what the columns leave free goes half to the left.
  const float used = fit.cellWidth * static_cast<float>(fit.columns) + spacing * static_cast<float>(fit.columns - 1);
  // Counted from the stored base and not from the current padding, or the offset would grow from
  // frame to frame. With base 10, width 300 and 210 used, the padding is 10 + 45 = 55.
  layout->paddingLeft = basePaddingLeft_ + static_cast<int>(std::max(0.0f, width - used) * 0.5f);
}

}  // namespace menus
