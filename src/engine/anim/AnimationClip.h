#pragma once
// A clip: curves of keyframes, each driving one property of the animated object or of one of
// its children. Clips are content (JSON, usually under anim/):
//
//   {"length": 0.25, "loop": false,
//    "curves": [{"path": "Panel/Icon", "property": "CanvasGroup.alpha",
//                "interpolation": "linear" | "step", "additive": false,
//                "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}]}
//
// "path" names children from the animated object down ("" or absent: the object itself).
// A key's value is a number for one-float properties and a list of floats otherwise.
// "length" defaults to the time of the last key. An additive curve's values are added to the
// value the property had when the animator first touched it, so a clip can move a menu aside
// by its width wherever the layout put it.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/PropertyTarget.h"
#include "engine/core/FieldTraits.h"

namespace engine::anim {

struct Curve {
  std::string path;        // children from the animated object, '/'-separated
  std::string property;    // the key it was bound by
  std::string where;       // its place in the file, for messages
  BoundProperty target;
  Blend blend = Blend::Linear;
  int width = 1;
  bool additive = false;
  std::vector<float> times;
  std::vector<float> values;  // width floats per key

  // Value at `time` (clamped to the first and last key).
  void Evaluate(float time, float* out) const;
};

struct AnimationClip {
  std::string file;  // content path it came from (the owning file for inline clips)
  float length = 0.0f;
  bool loop = false;
  std::vector<Curve> curves;

  // Time inside the clip for `seconds` since it started (wrapped or clamped).
  float ClipTime(float seconds) const;
};

// Mixes two values of a property: t = 0 gives a, t = 1 gives b.
void MixValues(Blend blend, int width, const float* a, const float* b, float t, float* out);

// Reads a clip from parsed JSON. False with ctx's error set (file, place and reason).
bool ReadClip(const Json& j, const PropertyTargets& properties, ReadContext& ctx, AnimationClip& out);

}  // namespace engine::anim
