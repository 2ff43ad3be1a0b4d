/*
 * Hides the picture and quiets the source at creation, brings both out when the tagged object
 * enters, then leaves the clearing up to a timed routine. OnCreate has to run first, as it fills
 * the source handle that the other steps use.
 */
#include "actors/Screamer.h"

#include "actors/TriggerReport.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"

namespace actors {

void Screamer::OnCreate() {
  audioSource = GetComponent<engine::audio::AudioSource>();
  if (engine::audio::AudioSource* s = audioSource.get()) {
    s->SetClip(ScreamerSound);
    s->SetPlayOnAwake(false);
    s->Stop();  // a source enabled before this component would otherwise still scream at start
  } else {
    ReportMissingOnce(*this, reportedSource_, "no AudioSource on its object to scream with; the scare is silent");
  }
  if (!ScreamerSound) ReportMissingOnce(*this, reportedSound_, "no sound set in \"ScreamerSound\"; the scare is silent");
  if (engine::SceneObject* image = ScreamerImage.get()) image->SetActive(false);
  else ReportMissingOnce(*this, reportedImage_, "no picture set in \"ScreamerImage\"; the scare does nothing");
}

void Screamer::OnTriggerEnter(engine::physics::Collider& other) {
  if (!other.object().CompareTag(PlayerTag)) return;
  engine::SceneObject* image = ScreamerImage.get();
  // Leaving here skips the sound and the removal as well, so the component stays in place for
  // later entries.
  if (!image) {
    ReportMissingOnce(*this, reportedImage_, "no picture set in \"ScreamerImage\"; the scare does nothing");
    return;
  }
  image->SetActive(true);
  if (engine::audio::AudioSource* s = audioSource.get()) s->Play();
  StartRoutine(RemoveLater());
}

// With the defaults of 1 and 3 seconds, the clip goes 1 second after the entry and the picture 4
// seconds after it. Handles are resolved again after each wait, because their targets may be gone
// by then.
engine::Routine Screamer::RemoveLater() {
  co_await engine::WaitSeconds(SoundDuration);
  if (engine::audio::AudioSource* s = audioSource.get()) s->SetClip(nullptr);
  co_await engine::WaitSeconds(ImageDuration);
  if (engine::SceneObject* image = ScreamerImage.get()) runtime().Destroy(image);
  runtime().Destroy(this);
}

}  // namespace actors
