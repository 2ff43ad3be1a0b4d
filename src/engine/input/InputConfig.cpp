/*
 * Turns a JSON file of named axes and buttons into an InputConfig, or supplies the built-in set
 * when the file is missing, unreadable or not a JSON object. Load runs each list entry through
 * ReadAxis or ReadButton, which build on the small member readers. Those readers share one
 * convention: an empty string means success, also for an absent member, and any other string is
 * the reason the entry is refused. A refused entry is logged and skipped while its neighbours are
 * still read.
 */
#include "engine/input/InputConfig.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/Log.h"
#include "engine/core/BoundedFile.h"

namespace engine::input {

namespace {

using nlohmann::json;

// The match is exact and case-sensitive. No match gives nullopt, so ReadAxis refuses the entry
// instead of quietly falling back to Keys.
std::optional<AxisSource> SourceFromName(const std::string& s) {
  if (s == "keys") return AxisSource::Keys;
  if (s == "pointerX") return AxisSource::PointerX;
  if (s == "pointerY") return AxisSource::PointerY;
  if (s == "wheelX") return AxisSource::WheelX;
  if (s == "wheelY") return AxisSource::WheelY;
  return std::nullopt;
}

// Reads a list of key names into `out`; returns the reason when one is wrong.
std::string ReadKeys(const json& entry, const char* member, std::vector<Key>& out) {
  // An absent member leaves `out` as it was. The test must come first, because operator[] on a
  // const json may not be used with an absent key.
  if (!entry.contains(member)) return {};
  const json& list = entry[member];
  if (!list.is_array()) return std::string("\"") + member + "\" must be a list of key names";
  for (const json& k : list) {
    if (!k.is_string()) return std::string("\"") + member + "\" must be a list of key names";
    auto key = KeyFromName(k.get<std::string>());
    // Keys read before the bad one stay in `out`; that does no harm because the caller drops the
    // whole item.
    if (!key) return "unknown key \"" + k.get<std::string>() + "\"";
    out.push_back(*key);
  }
  return {};
}

std::string ReadFloat(const json& entry, const char* member, float& out) {
  if (!entry.contains(member)) return {};
  const json& v = entry[member];
  if (!v.is_number()) return std::string("\"") + member + "\" must be a number";
  double d = v.get<double>();
  // Negative values are refused, so an axis is reversed with "invert", not with a negative
  // sensitivity. `out` keeps its default when the value is refused.
  if (!std::isfinite(d) || d < 0.0 || d > 1e6) return std::string("\"") + member + "\" must be 0..1000000";
  out = static_cast<float>(d);
  return {};
}

std::string ReadBool(const json& entry, const char* member, bool& out) {
  if (!entry.contains(member)) return {};
  if (!entry[member].is_boolean()) return std::string("\"") + member + "\" must be true or false";
  out = entry[member].get<bool>();
  return {};
}

std::string ReadAxis(const json& e, AxisBinding& a) {
  if (!e.is_object()) return "an axis must be an object";
  // The order of the tests matters: get<std::string>() throws on a value that is not a string, so
  // presence and type are settled before the text is looked at.
  if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
    return "\"name\" must be a non-empty text";
  a.name = e["name"].get<std::string>();
  if (e.contains("source")) {
    if (!e["source"].is_string()) return "\"source\" must be keys, pointerX, pointerY, wheelX or wheelY";
    auto s = SourceFromName(e["source"].get<std::string>());
    if (!s) return "\"source\" must be keys, pointerX, pointerY, wheelX or wheelY";
    a.source = *s;
  }
  // Keys without a sensitivity jump at once; motion without one is taken as it comes.
  a.sensitivity = a.source == AxisSource::Keys ? 0.0f : 1.0f;
  // The list is built in full before the loop starts, so every reader runs, left to right, and the
  // first reason wins: with both "dead" and "snap" wrong, only "dead" is reported. The sensitivity
  // default has to be set before this, or it would overwrite the value from the file.
  for (std::string why : {ReadKeys(e, "negative", a.negative), ReadKeys(e, "positive", a.positive),
                          ReadFloat(e, "sensitivity", a.sensitivity), ReadFloat(e, "gravity", a.gravity),
                          ReadFloat(e, "dead", a.dead), ReadBool(e, "snap", a.snap), ReadBool(e, "invert", a.invert)})
    if (!why.empty()) return why;
  return {};
}

std::string ReadButton(const json& e, ButtonBinding& b) {
  if (!e.is_object()) return "a button must be an object";
  if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
    return "\"name\" must be a non-empty text";
  b.name = e["name"].get<std::string>();
  if (std::string why = ReadKeys(e, "keys", b.keys); !why.empty()) return why;
  // ReadKeys accepts both a missing "keys" and an empty list, so this catches the two cases
  // together. Axes have no such check and may name no keys.
  if (b.keys.empty()) return "\"keys\" must name at least one key";
  return {};
}

AxisBinding KeyAxis(std::string name, std::vector<Key> neg, std::vector<Key> pos) {
  AxisBinding a;
  a.name = std::move(name);
  a.negative = std::move(neg);
  a.positive = std::move(pos);
  // At 3 units per second the smoothed value needs about a third of a second from rest to full,
  // and as long to fall back.
  a.sensitivity = 3.0f;
  a.gravity = 3.0f;
  a.dead = 0.001f;
  a.snap = true;
  return a;
}

// Gravity, dead zone and snap keep their zero or false defaults. With a factor of 0.1, a motion of
// 25 pixels gives 2.5, so these axes are not confined to -1..1.
AxisBinding MotionAxis(std::string name, AxisSource source, float sensitivity) {
  AxisBinding a;
  a.name = std::move(name);
  a.source = source;
  a.sensitivity = sensitivity;
  return a;
}

}  // namespace

InputConfig InputConfig::Defaults() {
  InputConfig c;
  c.axes.push_back(KeyAxis("Horizontal", {Key::A, Key::LeftArrow}, {Key::D, Key::RightArrow}));
  c.axes.push_back(KeyAxis("Vertical", {Key::S, Key::DownArrow}, {Key::W, Key::UpArrow}));
  c.axes.push_back(MotionAxis("Mouse X", AxisSource::PointerX, 0.1f));
  c.axes.push_back(MotionAxis("Mouse Y", AxisSource::PointerY, 0.1f));
  c.axes.push_back(MotionAxis("Mouse ScrollWheel", AxisSource::WheelY, 0.1f));
  c.buttons.push_back({"Fire1", {Key::Mouse0}});
  c.buttons.push_back({"Fire2", {Key::Mouse1}});
  c.buttons.push_back({"Fire3", {Key::Mouse2}});
  // Bindings may share a key: this one and "Fire1" both follow Key::Mouse0.
  c.buttons.push_back({"Mouse0", {Key::Mouse0}});
  c.buttons.push_back({"Jump", {Key::Space}});
  c.buttons.push_back({"Submit", {Key::Return, Key::KeypadEnter}});
  c.buttons.push_back({"Cancel", {Key::Escape}});
  return c;
}

InputConfig InputConfig::Load(const std::string& file, common::Log& log) {
  FileBytes bytes = ReadBoundedFile(file, FileKind::Config);
  if (bytes.status == FileReadStatus::Missing) {
    log.Warning(file + ": input configuration not found; built-in axes and buttons used");
    return Defaults();
  }
  if (bytes.status != FileReadStatus::Ok) {
    log.Error(file + ": cannot be read (" + bytes.error + "); built-in axes and buttons used");
    return Defaults();
  }
  json j;
  if (!ParseBoundedJson(bytes.bytes, j).ok() || !j.is_object()) {
    log.Error(file + ": not a JSON object; built-in axes and buttons used");
    return Defaults();
  }
  // From here on the defaults play no part. A file that holds only "buttons" yields no axes at
  // all, not the built-in ones.
  InputConfig c;
  // Generic so that one body serves both lists: the item type is taken from the vector passed as
  // `out`, and `reader` must fill such an item and return a reason or an empty string.
  auto readList = [&](const char* member, auto& out, auto reader) {
    if (!j.contains(member)) return;
    if (!j[member].is_array()) {
      log.Error(file + ": \"" + member + "\" must be a list; none read");
      return;
    }
    for (std::size_t i = 0; i < j[member].size(); ++i) {
      // A fresh item for each entry keeps members of a refused one from leaking into the next.
      typename std::decay_t<decltype(out)>::value_type item;
      std::string why = reader(j[member][i], item);
      // Game code finds entries by name, so a second entry of a name could never be read.
      if (why.empty())
        for (const auto& earlier : out)
          if (earlier.name == item.name) why = "\"" + item.name + "\" is named by an earlier entry";
      // Only kept entries are in `out`, so a refused entry does not reserve its name: if /axes/0
      // is bad, a correct /axes/1 of the same name is accepted.
      if (!why.empty()) {
        log.Error(file + ": /" + member + "/" + std::to_string(i) + ": " + why + "; entry skipped");
        continue;
      }
      out.push_back(std::move(item));
    }
  };
  readList("axes", c.axes, ReadAxis);
  readList("buttons", c.buttons, ReadButton);
  return c;
}

}  // namespace engine::input
