#pragma once
// Low-pass filter on the sound source of the same object, while enabled.
//
// The mixer's filter is a high-frequency shelf defined by its gain at a 5 kHz reference
// (EFX's low-pass GAINHF). A cut-off in Hz is mapped onto it as the gain a first-order low-pass
// with that cut-off has at 5 kHz:  gainHF = 1 / sqrt(1 + (5000 / cutoff)^2), clamped to 0..1
// (cut-off 0 or below: 0). So 5000 Hz gives 0.707, 22000 Hz 0.975, 1000 Hz 0.196.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine::audio {

class AudioLowPassFilter : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<AudioLowPassFilter>& t);

  float cutoffFrequency = 5000.0f;  // Hz, any value; no clamp
  float lowpassResonanceQ = 1.0f;   // kept for scene data; the shelf filter has no resonance

  // The EFX high-frequency gain for a cut-off (see above).
  static float GainHfForCutoff(float cutoffHz);
  static constexpr float kReferenceHz = 5000.0f;
};

}  // namespace engine::audio
