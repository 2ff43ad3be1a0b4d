/*
 * Describes the filter's fields to the type registry and works out the high-frequency gain that
 * AudioSystem gives a source's voices.
 */
#include "engine/audio/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

void AudioLowPassFilter::Describe(engine::TypeBuilder<AudioLowPassFilter>& t) {
  t.Field("cutoffFrequency", &AudioLowPassFilter::cutoffFrequency)
      .Field("lowpassResonanceQ", &AudioLowPassFilter::lowpassResonanceQ);
}

float AudioLowPassFilter::GainHfForCutoff(float cutoffHz) {
  // NaN needs its own test: it fails every comparison and would pass through std::clamp into the
  // gain.
  if (std::isnan(cutoffHz) || cutoffHz <= 0.0f) return 0.0f;
  if (std::isinf(cutoffHz)) return 1.0f;
  const float ratio = kReferenceHz / cutoffHz;
  return std::clamp(1.0f / std::sqrt(1.0f + ratio * ratio), 0.0f, 1.0f);
}

}  // namespace engine::audio
