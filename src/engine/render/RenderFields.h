/*
 * Converts the drawing layer's rectangles and light enumerations to and from JSON through
 * FieldTraits specialisations. The two light kinds share ReadNamedEnum for reading, and their
 * Write methods index the same name tables, so a written name reads back as the same value. A
 * failed read returns false and leaves the target value as it was.
 */
#pragma once
// How the drawing layer's own field kinds read from and write to scene files.
#include "engine/core/FieldTraits.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A rectangle is [x, y, width, height].
template <>
struct FieldTraits<render::Rect> : DefaultCopy<render::Rect> {
  static const char* Name() { return "rect"; }
  static bool Read(const Json& j, render::Rect& v, ReadContext& ctx) {
    float f[4];
    if (!detail::ReadFloats(j, f, 4, ctx, "a rectangle [x, y, width, height]")) return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
  }
  static Json Write(const render::Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

namespace detail {
// Enumerations of this layer are written by name; their number is accepted too.
template <class E, std::size_t N>
bool ReadNamedEnum(const Json& j, E& v, ReadContext& ctx, const char* const (&names)[N]) {
  // N comes from the name table, so with two names 0 and 1 pass while 2 and -1 fail. The check
  // runs before the cast, which would accept a number that has no name. A value such as 1.0 is not
  // an integer and ends in the failure below.
  if (j.is_number_integer()) {
    auto i = j.get<long long>();
    if (i < 0 || i >= static_cast<long long>(N)) return ctx.Fail("value " + Excerpt(j) + " is out of range");
    v = static_cast<E>(i);
    return true;
  }
  if (j.is_string())
    for (std::size_t i = 0; i < N; ++i)
      if (j.get<std::string>() == names[i]) {
        v = static_cast<E>(i);
        return true;
      }
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string("\"") + names[i] + "\"";
  return ctx.Fail("expected one of " + list + ", got " + Excerpt(j));
}
// A name's position is the enumerator's number, for reading and writing alike. Reordering these
// tables would change what stored names and numbers mean, and each enumerator that gets written
// needs an entry.
inline const char* const kLightTypeNames[] = {"Directional", "Point"};
inline const char* const kLightShadowNames[] = {"None", "Hard", "Soft"};
}  // namespace detail

template <>
struct FieldTraits<render::LightType> : DefaultCopy<render::LightType> {
  static const char* Name() { return "light type"; }
  static bool Read(const Json& j, render::LightType& v, ReadContext& ctx) {
    return detail::ReadNamedEnum(j, v, ctx, detail::kLightTypeNames);
  }
  static Json Write(render::LightType v, WriteContext&) { return detail::kLightTypeNames[static_cast<int>(v)]; }
};

template <>
struct FieldTraits<render::LightShadows> : DefaultCopy<render::LightShadows> {
  static const char* Name() { return "light shadows"; }
  static bool Read(const Json& j, render::LightShadows& v, ReadContext& ctx) {
    return detail::ReadNamedEnum(j, v, ctx, detail::kLightShadowNames);
  }
  static Json Write(render::LightShadows v, WriteContext&) { return detail::kLightShadowNames[static_cast<int>(v)]; }
};

}  // namespace engine
