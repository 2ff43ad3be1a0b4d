#include "actors/Teleport.h"

#include "actors/TriggerReport.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace actors {

namespace {

constexpr const char* kPlayerTag = "Player";

// A body is moved through the body, so a rotation its walker gives it before the next physics
// step (from the body's own pose) cannot put it back where it was.
void MoveTo(engine::Transform& t, common::Vector3 position) {
  if (auto* body = t.object().GetComponent<engine::physics::RigidBody>()) body->SetPosition(position);
  else t.SetPosition(position);
}

}  // namespace

void Teleport::OnStart() {
  if (!tl) ReportMissingOnce(*this, reportedDestination_, "no destination set in \"tl\"; the teleport does nothing");
  if (!clip) ReportMissingOnce(*this, reportedClip_, "no sound set in \"clip\"; the teleport is silent");
  if (!GetComponent<engine::audio::AudioSource>())
    ReportMissingOnce(*this, reportedSource_, "no AudioSource on its object to play \"clip\"; the teleport is silent");
}

void Teleport::OnTriggerEnter(engine::physics::Collider& other) {
  if (!other.object().CompareTag(kPlayerTag)) return;
  engine::SceneObject* destination = tl.get();
  if (!destination) {
    ReportMissingOnce(*this, reportedDestination_, "no destination set in \"tl\"; the teleport does nothing");
    return;
  }
  // The entering collider lands on the destination. When it sits on a child of the player's
  // body, the body is carried with it: moving the child alone would tear the collider off it.
  engine::Transform& arriving = other.transform();
  const common::Vector3 offset = destination->transform().position() - arriving.position();
  engine::physics::RigidBody* body = other.attachedRigidbody();
  engine::Transform& moved = body ? body->transform() : arriving;
  MoveTo(moved, moved.position() + offset);
  auto* source = GetComponent<engine::audio::AudioSource>();
  if (source && clip) source->PlayOneShot(clip, 1.0f);
}

void TeleportPlayer::OnStart() {
  if (!TeleportTarget) ReportMissingOnce(*this, reported_, "no destination set in \"TeleportTarget\"; the teleport does nothing");
  else if (!Player) ReportMissingOnce(*this, reported_, "no object set in \"Player\"; the teleport does nothing");
}

void TeleportPlayer::OnTriggerEnter(engine::physics::Collider& other) {
  if (!other.object().CompareTag(kPlayerTag)) return;
  engine::SceneObject* target = TeleportTarget.get();
  engine::SceneObject* player = Player.get();
  if (!target || !player) {
    ReportMissingOnce(*this, reported_, !target ? "no destination set in \"TeleportTarget\"; the teleport does nothing"
                                         : "no object set in \"Player\"; the teleport does nothing");
    return;
  }
  MoveTo(player->transform(), target->transform().position());
}

}  // namespace actors
