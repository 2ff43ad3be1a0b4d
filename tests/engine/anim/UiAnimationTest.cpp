// The game's builder menu state machine (content/anim/BuilderMenu.json) on the real UI
// components: opening raises the canvas group's opacity, collapsing slides the menu aside from
// wherever the layout put it, closing fades it out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/TestRuntime.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiTypes.h"

namespace {

// Drives one menu through its whole cycle using only the isOpen and isCollapsed flags; the opacity
// and position are read back from the components, not from the animator.
TEST(UiAnimationTest, BuilderMenuOpensCollapsesAndCloses) {
  engine::Runtime rt(test_support::CapturedLog());
  engine::ui::RegisterUiTypes(rt.types());
  engine::anim::RegisterAnimTypes(rt.types());
  engine::anim::InstallAnim(rt);

  engine::SceneObject* menu = rt.CreateObject("BuilderMenu");
  auto* group = menu->AddComponent<engine::ui::CanvasGroup>();
  auto* layout = menu->AddComponent<engine::ui::RectLayout>();
  layout->position = {120, 40};
  auto* anim = menu->AddComponent<engine::anim::Animator>();
  anim->controller = "anim/BuilderMenu.json";
  // Adding 0.5 rounds to the nearest whole frame: 0.1 s gives 5.5, cut to 5 frames. Plain
  // truncation could lose a frame to float error.
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50.0f + 0.5f); ++i) rt.Tick(0.02f);
  };

  run(0.1f);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  anim->SetBool("isOpen", true);
  run(0.1f);
  // Read 0.1 s into the opening, the opacity must be part-way, which tells a fade from a jump.
  EXPECT_GT(group->alpha, 0.2f);
  EXPECT_LT(group->alpha, 0.8f);
  run(0.3f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(layout->position.x, 120.0f);

  anim->SetBool("isCollapsed", true);
  run(0.5f);
  // The slide is an offset of -100 from the layout's own 120, giving 20; an absolute position in
  // the clip would miss this value.
  EXPECT_FLOAT_EQ(layout->position.x, 120.0f - 100.0f);
  EXPECT_FLOAT_EQ(layout->position.y, 40.0f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);

  anim->SetBool("isCollapsed", false);
  // Both flags drop before the next frame, so the menu has to undo the slide as well as fade out.
  anim->SetBool("isOpen", false);
  run(0.6f);
  EXPECT_EQ(anim->currentStateName(), "Closed");
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(layout->position.x, 120.0f);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Error), 0);
  EXPECT_EQ(rt.log().CountLevel(common::LogLevel::Warning), 0);
}

}  // namespace
