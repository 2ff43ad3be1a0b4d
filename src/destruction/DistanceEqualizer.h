#pragma once
// Muffles and quietens the sound source of its object by distance and by the walls between it
// and the scene's listener: every physics step it counts the colliders on the line to the
// listener and drives the source's volume and the cut-off of the object's low-pass filter.
#include <string>
#include <vector>

#include "common/Vector.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace destruction {

class DistanceEqualizer : public engine::Component {
 public:
  bool Cutoff = true;
  bool VolumeDecrease = true;
  bool Debugging = true;
  float StartCutoffFrom = 10.0f;  // distance at which the distance term is exactly 22000 Hz
  float WallCutoff = 0.5f;        // 0..1, muffling per wall
  float DistanceCutoff = 0.3f;    // 0.01..1, muffling by distance
  float VolDecPerWall = 0.05f;    // 0..1, volume taken off per wall

  struct Ray {
    common::Vector3 origin;
    common::Vector3 direction;  // unit length
  };

  static void Describe(engine::TypeBuilder<DistanceEqualizer>& t) {
    t.Field("Cutoff", &DistanceEqualizer::Cutoff)
        .Field("VolumeDecrease", &DistanceEqualizer::VolumeDecrease)
        .Field("Debugging", &DistanceEqualizer::Debugging)
        .Field("StartCutoffFrom", &DistanceEqualizer::StartCutoffFrom)
        .Field("WallCutoff", &DistanceEqualizer::WallCutoff)
        .Field("DistanceCutoff", &DistanceEqualizer::DistanceCutoff)
        .Field("VolDecPerWall", &DistanceEqualizer::VolDecPerWall);
  }

  // Results of the last step.
  float lastDistance() const { return distance; }
  float distanceTerm() const { return distcut; }
  float wallTerm() const { return wallcut; }
  const std::vector<engine::physics::RaycastHit>& walls() const { return hits; }
  const Ray& lastRay() const { return ray; }

  // The number form of the debug line: shortest text that reads back as the same float,
  // exponent form ("1E+15", "1E-05") outside 1e-5 .. 1e15.
  static std::string FloatText(float v);

  void OnCreate() override;
  void OnFixedStep() override;

 private:
  float distance = 0.0f;
  float distcut = 0.0f;
  float wallcut = 0.0f;
  engine::Handle<engine::audio::AudioListener> AudioListener;
  engine::Handle<engine::audio::AudioSource> AudioSource;
  // Looked up again only while there is none (a filter added later is still found).
  engine::Handle<engine::audio::AudioLowPassFilter> filter_;
  std::vector<engine::physics::RaycastHit> hits;
  Ray ray;
  bool warnedIncomplete_ = false;
};

}  // namespace destruction
