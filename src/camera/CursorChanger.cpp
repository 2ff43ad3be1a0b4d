#include "camera/CursorChanger.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiService.h"

namespace camera {

void CursorChanger::OnStart() {
  // The system draws the picture (there is no software cursor), so it follows the mouse even
  // when a frame is slow.
  if (auto* ui = runtime().Service<engine::ui::UiService>()) ui->SetCursor(cursor, {0.0f, 0.0f});
}

}  // namespace camera
