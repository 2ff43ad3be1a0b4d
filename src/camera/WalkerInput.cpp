/*
 * Each frame adds the stick and keyboard directions and writes the result to the walker's runAxis,
 * zero included, so letting go clears the last input.
 */
#include "camera/WalkerInput.h"

#include "camera/FirstPersonWalker.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace camera {

void WalkerInput::OnFrame() {
  if (!walker_) walker_ = GetComponent<FirstPersonWalker>();
  FirstPersonWalker* walker = walker_.get();
  if (!walker) return;
  common::Vector2 run = joystick ? joystick->Direction() : common::Vector2{};
  if (auto* input = runtime().Service<engine::input::Input>()) run = run + common::Vector2{input->Axis("Horizontal"), input->Axis("Vertical")};
  // Only longer sums are shortened: (1, 1) becomes about (0.71, 0.71), while a partly tilted stick
  // keeps its smaller value.
  if (run.SqrMagnitude() > 1.0f) run = run.Normalized();
  walker->runAxis = run;
}

}  // namespace camera
