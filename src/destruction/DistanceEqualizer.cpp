/*
 * Each physics step measures the line from source to listener, then either passes it straight to
 * Occlude or parks it in pending_ for BeforePlay. Occlude alone sets the volume and cut-off, and
 * it clears uncounted_ so that a parked step is counted at most once.
 */
#include "destruction/DistanceEqualizer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Log.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace destruction {

void DistanceEqualizer::OnCreate() {
  // Scene data outside the tuning ranges is used as it is (the formulas take any number), but
  // said once, since it is almost always a typing slip.
  struct Tuning {
    const char* name;
    float value, low, high;
  };
  // The negated range test also catches NaN, which fails both comparisons.
  for (const Tuning& t : {Tuning{"WallCutoff", WallCutoff, 0.0f, 1.0f}, Tuning{"DistanceCutoff", DistanceCutoff, 0.01f, 1.0f},
                          Tuning{"VolDecPerWall", VolDecPerWall, 0.0f, 1.0f}})
    if (!(t.value >= t.low && t.value <= t.high))
      log().Warning("DistanceEqualizer on '" + object().name() + "': " + t.name + " " + FloatText(t.value) +
                    " is outside " + FloatText(t.low) + ".." + FloatText(t.high));

  AudioListener = engine::audio::AudioListener::Find(runtime());
  AudioSource = GetComponent<engine::audio::AudioSource>();
  if (auto* filter = GetComponent<engine::audio::AudioLowPassFilter>()) filter->SetEnabled(true);
}

void DistanceEqualizer::OnFixedStep() {
  // A listener that joined the scene after this object is picked up here.
  if (!AudioListener) AudioListener = engine::audio::AudioListener::Find(runtime());
  if (!filter_) filter_ = GetComponent<engine::audio::AudioLowPassFilter>();
  engine::audio::AudioLowPassFilter* filter = filter_.get();
  if (!AudioSource || !filter) {
    // The flag is never reset, so an incomplete object warns once rather than on every step.
    if (!warnedIncomplete_)
      log().Warning("DistanceEqualizer on '" + object().name() + "' needs an AudioSource and an AudioLowPassFilter");
    warnedIncomplete_ = true;
    return;
  }
  if (!AudioListener) return;

  const common::Vector3 from = transform().position();
  const common::Vector3 to = AudioListener->transform().position();
  const float d = common::Vector3::Distance(from, to);
  distance = d;
  // At or beyond the source's maximum distance only the distance is updated; volume and cut-off
  // keep their last values.
  if (!(d < AudioSource->maxDistance())) return;
  if (!Debugging && !countEverySilentStep_ && !MayBeHeard()) {
    pending_ = Pending{from, to, d};
    uncounted_ = true;
    return;
  }
  Occlude(from, to, d);
}

bool DistanceEqualizer::MayBeHeard() const {
  const engine::audio::AudioSource* source = AudioSource.get();
  // A source with a clip of its own may be started by anything (Play, play-on-awake), and is
  // heard from the end of that frame with this step's values; only one-shots on a source
  // without one go through BeforePlay.
  return source->isPlaying() || source->clip();
}

void DistanceEqualizer::BeforePlay() {
  // Occlude uses the source and filter unchecked, and either may have gone since the step was
  // parked.
  if (!uncounted_ || !AudioSource || !filter_) return;
  Occlude(pending_.from, pending_.to, pending_.d);
}

void DistanceEqualizer::Occlude(common::Vector3 from, common::Vector3 to, float d) {
  uncounted_ = false;
  engine::audio::AudioLowPassFilter* filter = filter_.get();
  ray = Ray{from, (to - from).Normalized()};
  if (!world_) world_ = runtime().Service<engine::physics::PhysicsWorld>();
  // The ray stops at length d, so colliders behind the listener are not counted. Without a world
  // the list is emptied and the count is zero.
  if (world_) world_->RaycastAll(hits, ray.origin, ray.direction, d, common::LayerMask::DefaultQuery());
  else hits.clear();
  const int walls = static_cast<int>(hits.size());
  const float n = static_cast<float>(walls);

  // Worked out from full volume each time, so steps do not add up: three walls at 0.05 give 0.85.
  if (VolumeDecrease) AudioSource->SetVolume(1.0f - VolDecPerWall * n);
  if (Cutoff) {
    // With the default 0.3, strength is 3 and its cube 27, so the exponent grows by 0.027 per unit
    // of distance: 22000 at 10 units, about 13200 at 47. Nearer than StartCutoffFrom the result
    // rises above 22000.
    const float strength = DistanceCutoff * 10.0f;
    distcut = 22000.0f * std::pow(0.6f, (d - StartCutoffFrom) * std::pow(strength, 3.0f) / 1000.0f);
    // The arctangent levels off, so the first wall muffles most. With the defaults at 10 units,
    // one wall takes about 15460 and leaves about 6540; no walls take nothing.
    wallcut = std::atan((1.0f + WallCutoff * 10.0f) * n) * distcut * WallCutoff;
    filter->cutoffFrequency = distcut - wallcut;
  }
  if (Debugging)
    log().Info("Gameobject '" + object().name() + "' :: Walls: " + std::to_string(walls) +
               "; current volume: " + FloatText(AudioSource->volume()) +
               "; current cutoff: " + FloatText(filter->cutoffFrequency));
}

std::string DistanceEqualizer::FloatText(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  const float mag = std::fabs(v);
  // Zero is kept out of the exponent form, although it lies below the lower limit.
  if (mag != 0.0f && (mag >= 1e15f || mag < 1e-5f)) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    // to_chars writes no terminating null, so the end pointer sets the length.
    std::string s(buf, r.ptr);
    // "1.5e+20" -> "1.5E+20", "1e-07" -> "1E-07"
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    const char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
    if (digits.size() < 2) digits.insert(0, "0");
    return mantissa + "E" + sign + digits;
  }
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace destruction
