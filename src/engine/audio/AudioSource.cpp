/*
 * Holds a source's settings and the ids of its voices, while AudioSystem owns the voices
 * themselves. OnEnable corrects scene values and registers the source; the play calls work only
 * while it is registered. At each frame's end AudioSystem starts a pending play-on-awake clip,
 * sends the current settings to the voices and clears the ids of finished ones. Disabling or
 * destroying the source stops its voices and unregisters it, so the system keeps no pointer to it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "common/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine::audio {

void AudioSource::Describe(engine::TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip_)
      .Field("volume", &AudioSource::volume_)
      .Field("pitch", &AudioSource::pitch_)
      .Field("loop", &AudioSource::loop_)
      .Field("mute", &AudioSource::mute_)
      .Field("playOnAwake", &AudioSource::playOnAwake_)
      .Field("minDistance", &AudioSource::minDistance_)
      .Field("maxDistance", &AudioSource::maxDistance_)
      .Field("spatialBlend", &AudioSource::spatialBlend_)
      .Operation("Play", &AudioSource::Play)
      .Operation("Stop", &AudioSource::Stop)
      .Operation("Pause", &AudioSource::Pause)
      .Operation("UnPause", &AudioSource::UnPause);
}

AudioSource::~AudioSource() { ReleaseVoices(); }

AudioSystem* AudioSource::system() const {
  if (registeredWith_) return registeredWith_;
  return runtime().Service<AudioSystem>();
}

// Setting the same clip again leaves it playing. A different one releases the main voice, which
// still holds the old clip, and stays silent until Play.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  if (mainVoice_)
    if (AudioSystem* a = system()) {
      a->ReleaseVoice(mainVoice_);
      mainVoice_ = 0;
    }
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) { volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
// Zero and negative pitches are stored as given; AudioSystem limits the pitch to 0.01..10 when it
// applies it.
void AudioSource::SetPitch(float p) { pitch_ = std::isfinite(p) ? p : 1.0f; }
void AudioSource::SetMinDistance(float d) { minDistance_ = std::isfinite(d) ? std::max(d, 0.0f) : minDistance_; }
// Infinity is accepted here, unlike for the minimum distance; only NaN keeps the old value.
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::isnan(d) ? maxDistance_ : std::max(d, 0.0f); }
void AudioSource::SetSpatialBlend(float b) { spatialBlend_ = std::isnan(b) ? 0.0f : std::clamp(b, 0.0f, 1.0f); }

bool AudioSource::isPlaying() const { return playingCount() > 0; }

// Voice id 0 counts as not playing, so the main voice needs no test. Paused voices are not counted
// either.
int AudioSource::playingCount() const {
  AudioSystem* a = registeredWith_;
  if (!a) return 0;
  int n = a->VoicePlaying(mainVoice_) ? 1 : 0;
  for (uint32_t v : oneShots_) n += a->VoicePlaying(v) ? 1 : 0;
  return n;
}

void AudioSource::Play() {
  AudioSystem* a = registeredWith_;
  if (!a || !clip_) return;
  // An explicit Play replaces the pending automatic one; otherwise the clip would start a second
  // time at the frame's end.
  autoPlayDue_ = false;
  paused_ = false;
  // Released before the new start, so that a restart frees its own place under the voice limit.
  // StartVoice returns 0 for an empty clip or a full mixer, which leaves the source with no main
  // voice.
  if (mainVoice_) a->ReleaseVoice(mainVoice_);
  mainVoice_ = a->StartVoice(*this, clip_, 1.0f, loop_);
}

void AudioSource::Stop() {
  AudioSystem* a = registeredWith_;
  // Cleared even without a system, so Stop also cancels an automatic start that has not happened
  // yet.
  autoPlayDue_ = false;
  paused_ = false;
  if (!a) return;
  a->ReleaseVoice(mainVoice_);
  mainVoice_ = 0;
  for (uint32_t v : oneShots_) a->ReleaseVoice(v);
  oneShots_.clear();
}

// Affects only the main voice; one-shots play on.
void AudioSource::Pause() {
  AudioSystem* a = registeredWith_;
  if (!a || !mainVoice_) return;
  a->PauseVoice(mainVoice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  AudioSystem* a = registeredWith_;
  if (!a || !mainVoice_) return;
  a->PauseVoice(mainVoice_, false);
  paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  AudioSystem* a = registeredWith_;
  if (!a || !clip) return;
  // The scale has no upper limit and multiplies the source's volume: 2.0 at volume 0.4 plays at
  // 0.8.
  const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  if (uint32_t v = a->StartVoice(*this, clip, scale, false)) oneShots_.push_back(v);
}

void AudioSource::PlayClipAtPoint(engine::Runtime& rt, const std::shared_ptr<AudioClip>& clip,
                                  common::Vector3 position, float volume) {
  if (AudioSystem* a = rt.Service<AudioSystem>()) {
    const float v = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
    a->StartAtPoint(clip, position, v);
  }
}

namespace {

std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

void AudioSource::CheckSceneValues() {
  // The setters keep every value in range, so anything out of range came from a scene file (whose
  // reader already refuses numbers too large for a float).
  auto warn = [this](const char* field, float value, const char* allowed, float used) {
    log().Warning("AudioSource on '" + object().name() + "': " + field + " " + Number(value) + " is not " + allowed +
                  "; using " + Number(used));
  };
  // Written as a negated range test so that NaN, which fails both comparisons, is caught as well.
  if (!(volume_ >= 0.0f && volume_ <= 1.0f)) {
    const float was = volume_;
    SetVolume(volume_);
    warn("volume", was, "in 0..1", volume_);
  }
  if (!(spatialBlend_ >= 0.0f && spatialBlend_ <= 1.0f)) {
    const float was = spatialBlend_;
    SetSpatialBlend(spatialBlend_);
    warn("spatialBlend", was, "in 0..1", spatialBlend_);
  }
  if (!(minDistance_ >= 0.0f)) {
    const float was = minDistance_;
    // Falls back to the default instead of using the setter, which would turn -3 into 0.
    minDistance_ = 1.0f;
    warn("minDistance", was, "0 or more", minDistance_);
  }
  if (!(maxDistance_ >= 0.0f)) {
    const float was = maxDistance_;
    maxDistance_ = 500.0f;
    warn("maxDistance", was, "0 or more", maxDistance_);
  }
}

void AudioSource::OnEnable() {
  CheckSceneValues();
  if (AudioSystem* a = runtime().Service<AudioSystem>()) a->Register(*this);
  // Only marks the start as due; AudioSystem::OnFrameEnd plays the clip.
  autoPlayDue_ = playOnAwake_;
}

void AudioSource::OnDisable() {
  // Must run before Unregister, which clears the pointer Stop needs to release the voices.
  Stop();
  if (registeredWith_) registeredWith_->Unregister(*this);
}

void AudioSource::OnDestroy() { ReleaseVoices(); }

// Called from both OnDestroy and the destructor. After the first call, or after OnDisable or the
// system's Close, the pointer is null and nothing happens.
void AudioSource::ReleaseVoices() {
  if (!registeredWith_) return;
  Stop();
  registeredWith_->Unregister(*this);
}

}  // namespace engine::audio
