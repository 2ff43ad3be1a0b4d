/*
 * Starts animations and sounds from trigger entries or, for the timer, from a delay after
 * creation. Each component finds or checks its parts when it is created or started. The two
 * triggers report a gap through a flag of their own, so a gap met again on entry is not reported
 * twice.
 */
#include "actors/SoundTriggers.h"

#include <cmath>
#include <random>

#include "actors/TriggerReport.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

namespace actors {

namespace {

// One generator shared by all timers, seeded on first use, so the volumes differ from run to run.
std::mt19937& Dice() {
  static std::mt19937 dice{std::random_device{}()};
  return dice;
}

}  // namespace

void PlayAnimOnTrigger::OnStart() {
  if (engine::anim::Animator* a = anim.get()) a->SetEnabled(false);
  else ReportMissingOnce(*this, reportedAnim_, "no animator set in \"anim\"; the trigger does nothing");
  if (!sound) ReportMissingOnce(*this, reportedSound_, "no sound set in \"sound\"; the animation starts silently");
}

void PlayAnimOnTrigger::OnTriggerEnter(engine::physics::Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  engine::anim::Animator* a = anim.get();
  if (!a) {
    ReportMissingOnce(*this, reportedAnim_, "no animator set in \"anim\"; the trigger does nothing");
    return;
  }
  a->SetEnabled(true);
  // Needs no audio source on this object; the clip is placed at the trigger's position, not the
  // animator's.
  if (sound) engine::audio::AudioSource::PlayClipAtPoint(runtime(), sound, transform().position(), 1.0f);
}

void PlaySound::OnStart() {
  audio = GetComponent<engine::audio::AudioSource>();
  if (!audio) ReportMissingOnce(*this, reportedSource_, "no AudioSource on its object to play \"SoundToPlay\"; the trigger does nothing");
  if (!SoundToPlay) ReportMissingOnce(*this, reportedSound_, "no sound set in \"SoundToPlay\"; the trigger does nothing");
}

void PlaySound::OnTriggerEnter(engine::physics::Collider&) {
  // The flag is also a described field, so scene data can set it and keep the trigger silent from
  // the start.
  if (alreadyPlayed) return;
  engine::audio::AudioSource* a = audio.get();
  if (!a || !SoundToPlay) return;  // reported at start
  a->PlayOneShot(SoundToPlay, Volume);
  // Set only after a play, so an entry with no source or sound does not use up the single play.
  alreadyPlayed = true;
}

void AudioTimer::OnCreate() {
  source = GetComponent<engine::audio::AudioSource>();
  if (!source) {
    log().Warning(kMissingSourceWarning);
    source = object().AddComponent<engine::audio::AudioSource>();
  }
  // The delay is passed by value, so changing timeLeft after this point does not move the play
  // time.
  if (Gun) StartRoutine(PlayLater(timeLeft));
}

engine::Routine AudioTimer::PlayLater(float delay) {
  co_await engine::WaitSeconds(delay);
  // Both ends can come up: the draw's open upper end is moved just past the top.
  std::uniform_real_distribution<float> volume(volLowRange, std::nextafter(volHighRange, 2.0f * volHighRange + 1.0f));
  // With 0.5 and 1 the draw runs up to the next float above 1, so exactly 1 can come up; min
  // guards the top against rounding.
  playedVolume_ = std::min(volHighRange, volume(Dice()));
  if (engine::audio::AudioSource* s = source.get()) s->PlayOneShot(Gun, playedVolume_);
}

}  // namespace actors
