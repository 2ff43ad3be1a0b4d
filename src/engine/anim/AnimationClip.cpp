/*
 * Reads clips from JSON and samples them. ReadClip stops at the first bad field with the reason
 * and its place in ctx; `out` may then be half filled, so callers must drop it. What it lets
 * through is what Curve::Evaluate relies on: keys in time order with exactly `width` floats each.
 * For playback, ClipTime maps elapsed seconds into the clip, Evaluate finds the two keys around
 * that time and MixValues blends them; the animator also uses MixValues for cross-fades.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::anim {

namespace {

bool ReadNumber(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // A double such as 1e39 is finite but too large for a float, so it is refused before the cast.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// Sets ctx.path to base + suffix for the message, then fails.
bool FailAt(ReadContext& ctx, const std::string& where, std::string reason) {
  // An earlier error keeps its own place.
  if (ctx.error.empty()) ctx.path = where;
  return ctx.Fail(std::move(reason));
}

}  // namespace

void MixValues(Blend blend, int width, const float* a, const float* b, float t, float* out) {
  if (blend == Blend::Step) {
    // Holds a until t reaches 1, so a stepped property in a cross-fade changes only when the fade
    // ends.
    for (int i = 0; i < width; ++i) out[i] = t < 1.0f ? a[i] : b[i];
    return;
  }
  if (blend == Blend::Rotation && width == 4) {
    // A quaternion and its negative are the same rotation: with a = (0, 0, 0, 1) and b = (0, 0, 0,
    // -1) the flip keeps the mix at a instead of passing through zero.
    float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float sign = dot < 0.0f ? -1.0f : 1.0f;  // the shorter way round
    float len = 0.0f;
    for (int i = 0; i < 4; ++i) {
      out[i] = a[i] + (sign * b[i] - a[i]) * t;
      len += out[i] * out[i];
    }
    len = std::sqrt(len);
    // Mixing shortens the quaternion, so it is scaled back to length 1; one of nearly no length is
    // left as it is.
    if (len > 1e-6f)
      for (int i = 0; i < 4; ++i) out[i] /= len;
    return;
  }
  for (int i = 0; i < width; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

void Curve::Evaluate(float time, float* out) const {
  const std::size_t n = times.size();
  const auto w = static_cast<std::size_t>(width);
  // A curve without keys leaves `out` untouched.
  if (n == 0) return;
  if (n == 1 || time <= times.front()) {
    std::copy_n(values.begin(), w, out);
    return;
  }
  if (time >= times.back()) {
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>((n - 1) * w), w, out);
    return;
  }
  // First key after `time`; keys share a time only at a jump, where the later one wins.
  std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  // The clamps above leave `time` strictly between the first and last key, so hi is from 1 to n -
  // 1. With keys at 0 and 0.25, time 0.1 gives lo = 0, hi = 1 and t = 0.4.
  std::size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float t = span > 0.0f ? (time - times[lo]) / span : 1.0f;
  MixValues(blend, width, &values[lo * w], &values[hi * w], t, out);
}

float AnimationClip::ClipTime(float seconds) const {
  if (length <= 0.0f) return 0.0f;
  if (loop) {
    float t = std::fmod(seconds, length);
    // fmod keeps the sign of its input: at length 2, -0.5 seconds becomes 1.5, so backward play
    // wraps too.
    return t < 0.0f ? t + length : t;
  }
  return std::clamp(seconds, 0.0f, length);
}

bool ReadClip(const Json& j, const PropertyTargets& properties, ReadContext& ctx, AnimationClip& out) {
  const std::string base = ctx.path;
  if (!j.is_object()) return FailAt(ctx, base, std::string("expected a clip object, got ") + detail::JsonKind(j));
  out.file = ctx.file;
  float lastKey = 0.0f;
  bool haveLength = false;
  if (auto it = j.find("length"); it != j.end()) {
    if (!ReadNumber(*it, out.length) || out.length < 0.0f)
      return FailAt(ctx, base + "/length", "expected a length in seconds of at least 0");
    haveLength = true;
  }
  if (auto it = j.find("loop"); it != j.end()) {
    if (!it->is_boolean()) return FailAt(ctx, base + "/loop", "expected true or false");
    out.loop = it->get<bool>();
  }
  auto curves = j.find("curves");
  if (curves != j.end() && !curves->is_array()) return FailAt(ctx, base + "/curves", "expected a list of curves");
  if (curves != j.end()) {
    for (std::size_t ci = 0; ci < curves->size(); ++ci) {
      const Json& cj = (*curves)[ci];
      const std::string where = base + "/curves/" + std::to_string(ci);
      if (!cj.is_object()) return FailAt(ctx, where, "expected a curve object");
      Curve c;
      c.where = where;
      if (auto p = cj.find("path"); p != cj.end()) {
        if (!p->is_string()) return FailAt(ctx, where + "/path", "expected a child path");
        c.path = p->get<std::string>();
      }
      auto prop = cj.find("property");
      if (prop == cj.end() || !prop->is_string())
        return FailAt(ctx, where + "/property", "expected a property name such as \"Transform.localPosition\"");
      c.property = prop->get<std::string>();
      // An unknown property fails the whole clip here, whereas a child path is only looked up when
      // an animator binds the curve.
      auto bound = properties.Find(c.property);
      if (!bound) return FailAt(ctx, where + "/property", "no animatable property named '" + c.property + "'");
      c.target = *bound;
      c.width = bound->width();
      c.blend = bound->blend();
      // "linear" keeps the blend the property came with, so rotations still mix as rotations.
      if (auto ip = cj.find("interpolation"); ip != cj.end()) {
        if (*ip == "step") c.blend = Blend::Step;
        else if (*ip != "linear") return FailAt(ctx, where + "/interpolation", "expected \"linear\" or \"step\"");
      }
      if (auto ad = cj.find("additive"); ad != cj.end()) {
        if (!ad->is_boolean()) return FailAt(ctx, where + "/additive", "expected true or false");
        c.additive = ad->get<bool>();
        if (c.additive && c.blend == Blend::Rotation)
          return FailAt(ctx, where + "/additive", "a rotation cannot be additive; animate its Euler angles");
      }
      auto keys = cj.find("keys");
      if (keys == cj.end() || !keys->is_array() || keys->empty())
        return FailAt(ctx, where + "/keys", "expected a non-empty list of keys");
      for (std::size_t ki = 0; ki < keys->size(); ++ki) {
        const Json& kj = (*keys)[ki];
        const std::string kw = where + "/keys/" + std::to_string(ki);
        if (!kj.is_object() || !kj.contains("time") || !kj.contains("value"))
          return FailAt(ctx, kw, "expected a key {\"time\": seconds, \"value\": ...}");
        float t = 0.0f;
        if (!ReadNumber(kj["time"], t) || t < 0.0f) return FailAt(ctx, kw + "/time", "expected a time of at least 0");
        // Equal times pass, as a jump needs two keys at one time; falling times would break the
        // binary search in Evaluate.
        if (!c.times.empty() && t < c.times.back())
          return FailAt(ctx, kw + "/time", "keys must be in time order");
        const Json& v = kj["value"];
        // A one-float property takes both 5 and [5].
        if (c.width == 1 && v.is_number()) {
          float f = 0.0f;
          if (!ReadNumber(v, f)) return FailAt(ctx, kw + "/value", "number is out of range");
          c.values.push_back(f);
        } else {
          if (!v.is_array() || static_cast<int>(v.size()) != c.width)
            return FailAt(ctx, kw + "/value",
                          "expected " + std::to_string(c.width) + (c.width == 1 ? " number" : " numbers") + " for " + c.property);
          for (const Json& e : v) {
            float f = 0.0f;
            if (!ReadNumber(e, f)) return FailAt(ctx, kw + "/value", "expected finite numbers");
            c.values.push_back(f);
          }
        }
        c.times.push_back(t);
      }
      lastKey = std::max(lastKey, c.times.back());
      out.curves.push_back(std::move(c));
    }
  }
  // Curves ending at 0.25 and 0.5 seconds give 0.5; a clip without curves gets 0, for which
  // ClipTime returns 0.
  if (!haveLength) out.length = lastKey;
  ctx.path = base;
  return true;
}

}  // namespace engine::anim
