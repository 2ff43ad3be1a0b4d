/*
 * Keeps named values with their defaults and turns the master volume into the linear gain that
 * AudioSystem sets on the listener each frame. A name must be exposed before it can be set, read
 * or cleared.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

AudioMixer::AudioMixer() { Expose(kMasterVolume, 0.0f); }

void AudioMixer::Expose(const std::string& name, float defaultValue) {
  // Exposing a name again changes neither its value nor its default.
  auto it = params_.find(name);
  if (it == params_.end()) params_.emplace(name, Parameter{defaultValue, defaultValue});
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  // NaN is dropped, but the result is still true because the name exists.
  if (!std::isnan(value)) it->second.value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  value = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  it->second.value = it->second.defaultValue;
  return true;
}

// -6 dB gives about 0.501; 40 dB is capped at 20 and gives 10.
float AudioMixer::DecibelsToGain(float db) {
  if (db <= -80.0f) return 0.0f;
  return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

float AudioMixer::masterGain() const {
  float db = 0.0f;
  GetFloat(kMasterVolume, db);
  return DecibelsToGain(db);
}

}  // namespace engine::audio
