/*
 * Turns key presses into calls on the time manager and switches the grey effect along with them.
 * OnFrame polls the keys and hands over to the two public steps, which rely on the handle OnCreate
 * found.
 */
#include "actors/Player.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

namespace actors {

void Player::OnCreate() {
  timemanager = timecontrol::TimeManager::Find(runtime());
  if (!timemanager)
    log().Warning("Player on " + object().name() + " finds no TimeManager on an object tagged \"TimeManager\"; Q and E do nothing");
  if (!Grayscale) log().Warning("Player on " + object().name() + " has no Grayscale effect to switch");
}

void Player::OnFrame() {
  auto* input = runtime().Service<engine::input::Input>();
  if (!input) return;
  // Q is handled before E, so with both pressed in one frame the continue step runs last.
  if (input->KeyPressed(engine::input::Key::Q)) StopTimeKey();
  if (input->KeyPressed(engine::input::Key::E)) ContinueTimeKey();
}

void Player::StopTimeKey() {
  timecontrol::TimeManager* manager = timemanager.get();
  // Without a manager the picture is left alone too, so it never turns grey while time runs on.
  if (!manager) return;
  manager->StopTime();
  SetGrey(true);
}

void Player::ContinueTimeKey() {
  timecontrol::TimeManager* manager = timemanager.get();
  if (!manager || !manager->TimeIsStopped) return;
  manager->ContinueTime();
  SetGrey(false);
}

void Player::SetGrey(bool on) {
  if (auto* effect = Grayscale.get()) effect->SetEnabled(on);
}

}  // namespace actors
