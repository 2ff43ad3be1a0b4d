#include "camera/Cam.h"

#include "engine/core/Runtime.h"

namespace camera {

void Cam::OnStart() {
  speed = -speed;
  AudioSource = runtime().Find("Turret");
}

void Cam::OnFrame() {
  // The turret may come later (or be replaced); look again while there is none.
  if (!AudioSource) AudioSource = runtime().Find("Turret");
  engine::SceneObject* turret = AudioSource.get();
  if (!turret) {
    if (!reportedMissing_) log().Warning("Cam on '" + object().name() + "': no object named \"Turret\" to face; it waits for one");
    reportedMissing_ = true;
    return;
  }
  reportedMissing_ = false;
  engine::Transform& t = transform();
  t.LookAt(turret->transform().position());
  const float z = t.position().z;
  if (z <= kNearEnd || z >= kFarEnd) speed = -speed;
  t.Translate({0.0f, 0.0f, speed * runtime().time().deltaTime()}, engine::Space::World);
}

}  // namespace camera
