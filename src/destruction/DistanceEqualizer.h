#pragma once
// Muffles and quietens the sound source of its object by distance and by the walls between it
// and the scene's listener: every physics step it counts the colliders on the line to the
// listener and drives the source's volume and the cut-off of the object's low-pass filter.
//
// A wall holds hundreds of these and nearly all of them are silent, so a source that plays
// nothing and has no clip of its own casts no ray: its step only measures the distance and keeps
// what the count would be taken from. `BeforePlay` (called by whatever is about to start a
// one-shot on such a source, as SoundCollision does) takes the count for that step, so the sound
// starts with the volume and cut-off the step gave it. With `Debugging` on, every step is
// counted, since every step writes its line.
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

namespace engine::physics {
class PhysicsWorld;
}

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

  // Results of the last step (the wall count and the ray: of the last step that was counted).
  float lastDistance() const { return distance; }
  float distanceTerm() const { return distcut; }
  float wallTerm() const { return wallcut; }
  const std::vector<engine::physics::RaycastHit>& walls() const { return hits; }
  const Ray& lastRay() const { return ray; }

  // The number form of the debug line: shortest text that reads back as the same float,
  // exponent form ("1E+15", "1E-05") outside 1e-5 .. 1e15.
  static std::string FloatText(float v);

  // Counts the walls of the latest step that was left uncounted, if any (see the top).
  void BeforePlay();

  // Off by default. On: every step counts its walls whether the source plays or not, as a
  // check of the cheaper form (tests and benchmarks compare the two on the same scene).
  static void SetCountEverySilentStep(bool on) { countEverySilentStep_ = on; }
  static bool countEverySilentStep() { return countEverySilentStep_; }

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

  bool MayBeHeard() const;
  void Occlude(common::Vector3 from, common::Vector3 to, float d);

  // The step left uncounted: where the line ran then.
  struct Pending {
    common::Vector3 from, to;
    float d = 0.0f;
  };
  Pending pending_;
  bool uncounted_ = false;
  engine::physics::PhysicsWorld* world_ = nullptr;
  static inline bool countEverySilentStep_ = false;
};

}  // namespace destruction
