/*
 * Converts a GUI style from and to JSON. Reading refuses anything but an object with known member
 * names, fills a fresh style from the members present, then checks ranges; the caller's value
 * changes only when all of that succeeds. Writing puts out every member under the names that
 * reading accepts.
 */
#include "engine/ui/ImmediateGui.h"

namespace engine {

namespace {

// A missing member counts as success and leaves `out` alone. The path is extended while the member
// is read and restored only on success, so after a failure it still names the member at fault.
template <class T>
bool ReadMember(const Json& j, const char* name, T& out, ReadContext& ctx) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  const std::string base = ctx.path;
  ctx.path = base + "/" + name;
  bool ok = FieldTraits<T>::Read(*it, out, ctx);
  if (ok) ctx.path = base;
  return ok;
}

}  // namespace

bool FieldTraits<ui::GuiStyle>::Read(const Json& j, ui::GuiStyle& v, ReadContext& ctx) {
  if (!j.is_object()) return ctx.Fail(std::string("expected a GUI style object, got ") + detail::JsonKind(j));
  // A new style member needs its name here as well as a ReadMember call and an entry in Write;
  // otherwise reading refuses it as unknown.
  static const char* const kKnown[] = {"fontSize", "textColour", "normalBackground", "hoverBackground", "activeBackground",
                                       "labelBackground", "alignment", "labelAlignment", "wordWrap", "padding"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKnown) known = known || it.key() == k;
    if (!known) return ctx.Fail("unknown GUI style member \"" + it.key() + "\"");
  }
  // Starts from the defaults, so members left out do not keep what `v` held before.
  ui::GuiStyle s;
  // The chain stops at the first failure, so no later member alters the path left in the context.
  if (!ReadMember(j, "fontSize", s.fontSize, ctx) || !ReadMember(j, "textColour", s.textColour, ctx) ||
      !ReadMember(j, "normalBackground", s.normalBackground, ctx) || !ReadMember(j, "hoverBackground", s.hoverBackground, ctx) ||
      !ReadMember(j, "activeBackground", s.activeBackground, ctx) || !ReadMember(j, "labelBackground", s.labelBackground, ctx) ||
      !ReadMember(j, "alignment", s.alignment, ctx) || !ReadMember(j, "labelAlignment", s.labelAlignment, ctx) ||
      !ReadMember(j, "wordWrap", s.wordWrap, ctx) || !ReadMember(j, "padding", s.padding, ctx))
    return false;
  // The enum is stored as an int and can hold numbers without an enumerator; the nine alignments
  // run from 0 to 8.
  const int a = static_cast<int>(s.alignment), la = static_cast<int>(s.labelAlignment);
  if (a < 0 || a > 8 || la < 0 || la > 8) return ctx.Fail("a text alignment is 0 (upper left) to 8 (lower right)");
  if (s.fontSize < 0.0f || s.padding < 0.0f) return ctx.Fail("font size and padding cannot be negative");
  v = s;
  return true;
}

Json FieldTraits<ui::GuiStyle>::Write(const ui::GuiStyle& v, WriteContext& w) {
  // Alignments go out as plain numbers, MiddleCenter as 4 for example.
  return Json{{"fontSize", v.fontSize},
              {"textColour", FieldTraits<common::Colour>::Write(v.textColour, w)},
              {"normalBackground", FieldTraits<common::Colour>::Write(v.normalBackground, w)},
              {"hoverBackground", FieldTraits<common::Colour>::Write(v.hoverBackground, w)},
              {"activeBackground", FieldTraits<common::Colour>::Write(v.activeBackground, w)},
              {"labelBackground", FieldTraits<common::Colour>::Write(v.labelBackground, w)},
              {"alignment", static_cast<int>(v.alignment)},
              {"labelAlignment", static_cast<int>(v.labelAlignment)},
              {"wordWrap", v.wordWrap},
              {"padding", v.padding}};
}

}  // namespace engine
