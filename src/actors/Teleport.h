#pragma once
// Two teleports for trigger volumes. `Teleport` carries whoever enters as the player to `tl`
// and plays `clip` on its own audio source; `TeleportPlayer` carries the object named in
// `Player`, whichever of the player's colliders entered. Neither changes the rotation, and
// each acts at every entry. Anything that is not tagged "Player" passes through.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace actors {

class Teleport : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> tl;        // the destination
  std::shared_ptr<engine::audio::AudioClip> clip;  // played on arrival

  static void Describe(engine::TypeBuilder<Teleport>& t) { t.Field("tl", &Teleport::tl).Field("clip", &Teleport::clip); }

  void OnStart() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;

 private:
  bool reportedDestination_ = false, reportedClip_ = false, reportedSource_ = false;
};

class TeleportPlayer : public engine::Component {
 public:
  engine::Handle<engine::SceneObject> TeleportTarget;  // the destination
  engine::Handle<engine::SceneObject> Player;          // the object moved

  static void Describe(engine::TypeBuilder<TeleportPlayer>& t) {
    t.Field("TeleportTarget", &TeleportPlayer::TeleportTarget).Field("Player", &TeleportPlayer::Player);
  }

  void OnStart() override;
  void OnTriggerEnter(engine::physics::Collider& other) override;

 private:
  bool reported_ = false;
};

}  // namespace actors
