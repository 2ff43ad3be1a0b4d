/*
 * Turns ramp JSON into a checked gradient, samples that into a strip one texel thick and stores
 * the strip as a PNG. Load deals with the file and passes the parsed JSON to FromJson, where a
 * Reader checks every value before it is used. WriteRampTexture calls Bake, which asks
 * Gradient::Evaluate for each texel. Failures come back as null or RampWrite::Failed with the
 * reason in the caller's `error`, which is left alone on success.
 */
#include "camera/RampAsset.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Texture.h"

namespace camera {

using nlohmann::json;

namespace {

constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Each check names the JSON path of what it read; the first failure ends the read.
struct Reader {
  // Both members refer to the caller's strings, so a Reader must not outlive them.
  const std::string& file;
  std::string& error;

  // The constant false lets a check report and return in one expression; FromJson adds a comma and
  // nullptr for the same purpose.
  bool Fail(const std::string& path, const std::string& reason) {
    error = file + ": " + path + ": " + reason;
    return false;
  }
  // The range is tested as a double, before narrowing: 1.00000001 would round to 1.0f and slip
  // through as a float.
  bool Unit(const json& j, const std::string& path, float& out) {
    if (!j.is_number()) return Fail(path, "expected a number from 0 to 1, got " + j.dump());
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < 0.0 || v > 1.0) return Fail(path, j.dump() + " is outside 0..1");
    out = static_cast<float>(v);
    return true;
  }
  bool Bool(const json& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) return Fail(path, "expected true or false, got " + j.dump());
    out = j.get<bool>();
    return true;
  }
  // Refusing unknown names means a misspelt member is reported instead of silently leaving the
  // default in place. Missing members are fine here.
  bool Members(const json& j, const std::string& path, std::initializer_list<const char*> known) {
    if (!j.is_object()) return Fail(path.empty() ? "/" : path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
        return Fail(path + "/" + it.key(), "unknown member");
    return true;
  }
  // A list of 1..kMaxKeys objects with increasing "time"; `each` reads one key's other part.
  template <class Key, class Each>
  bool Keys(const json& j, const std::string& path, const char* valueName, std::vector<Key>& out, Each each) {
    if (!j.is_array() || j.empty() || j.size() > Gradient::kMaxKeys)
      return Fail(path, "expected a list of 1 to " + std::to_string(Gradient::kMaxKeys) + " keys");
    // A new Gradient already holds two default keys, which must go before the file's keys are
    // added.
    out.clear();
    for (std::size_t i = 0; i < j.size(); ++i) {
      const std::string at = path + "/" + std::to_string(i);
      if (!Members(j[i], at, {"time", valueName})) return false;
      Key k;
      // A key without a time keeps the default 0, so it passes only while the keys before it are
      // at 0 too.
      if (j[i].contains("time") && !Unit(j[i]["time"], at + "/time", k.time)) return false;
      if (j[i].contains(valueName) && !each(j[i][valueName], at + "/" + valueName, k)) return false;
      // Equal times are allowed and make a hard step: with keys at 0.5 and 0.5, the colour blends
      // up to the first and goes on from the second.
      if (!out.empty() && k.time < out.back().time) return Fail(at + "/time", "keys must come in increasing time");
      out.push_back(k);
    }
    return true;
  }
};

// Finds the last key before `t` and the first at or after it: for keys at 0, 0.5 and 1, a `t` of
// 0.6 gives those at 0.5 and 1. Outside the keys both pointers are the same end key. The list must
// not be empty, and the pointers hold only while it is unchanged.
template <class Key>
std::pair<const Key*, const Key*> Around(const std::vector<Key>& keys, float t) {
  const Key* after = nullptr;
  const Key* before = &keys.front();
  for (const Key& k : keys) {
    if (k.time >= t) {
      after = &k;
      break;
    }
    before = &k;
  }
  return {before, after ? after : &keys.back()};
}

float Mix(float a, float b, float ta, float tb, float t) {
  // Covers one key given twice and two keys at the same time, where the division below would be by
  // zero.
  if (tb <= ta) return b;
  const float u = std::clamp((t - ta) / (tb - ta), 0.0f, 1.0f);
  return a + (b - a) * u;
}

}  // namespace

common::Colour Gradient::Evaluate(float t) const {
  // An empty key list, which code can set though FromJson refuses it, leaves its channels as they
  // are in white.
  common::Colour c = common::Colour::White();
  if (!colourKeys.empty()) {
    auto [a, b] = Around(colourKeys, t);
    // With both ends the same key, Mix returns that key's value unblended: in fixed mode, keys at
    // 0 and 1 give the second one's colour at 0.3.
    if (mode == GradientMode::Fixed || t <= colourKeys.front().time) a = b;
    c.r = Mix(a->colour.r, b->colour.r, a->time, b->time, t);
    c.g = Mix(a->colour.g, b->colour.g, a->time, b->time, t);
    c.b = Mix(a->colour.b, b->colour.b, a->time, b->time, t);
  }
  if (!alphaKeys.empty()) {
    auto [a, b] = Around(alphaKeys, t);
    if (mode == GradientMode::Fixed || t <= alphaKeys.front().time) a = b;
    c.a = Mix(a->alpha, b->alpha, a->time, b->time, t);
  }
  return c;
}

std::unique_ptr<RampAsset> RampAsset::FromJson(const json& j, const std::string& file, std::string& error) {
  Reader r{file, error};
  auto ramp = std::make_unique<RampAsset>();
  if (!r.Members(j, "", {"gradient", "size", "up", "overwriteExisting"})) return nullptr;
  if (j.contains("gradient")) {
    const json& g = j["gradient"];
    if (!r.Members(g, "/gradient", {"mode", "colourKeys", "alphaKeys"})) return nullptr;
    if (g.contains("mode")) {
      const json& m = g["mode"];
      if (m == "blend") ramp->gradient.mode = GradientMode::Blend;
      else if (m == "fixed") ramp->gradient.mode = GradientMode::Fixed;
      else return r.Fail("/gradient/mode", "expected \"blend\" or \"fixed\", got " + m.dump()), nullptr;
    }
    if (g.contains("colourKeys") &&
        !r.Keys(g["colourKeys"], "/gradient/colourKeys", "colour", ramp->gradient.colourKeys,
                [&](const json& c, const std::string& at, GradientColourKey& k) {
                  if (!c.is_array() || c.size() != 3) return r.Fail(at, "expected [r, g, b], got " + c.dump());
                  return r.Unit(c[0], at + "/0", k.colour.r) && r.Unit(c[1], at + "/1", k.colour.g) && r.Unit(c[2], at + "/2", k.colour.b);
                }))
      return nullptr;
    if (g.contains("alphaKeys") &&
        !r.Keys(g["alphaKeys"], "/gradient/alphaKeys", "alpha", ramp->gradient.alphaKeys,
                [&](const json& a, const std::string& at, GradientAlphaKey& k) { return r.Unit(a, at, k.alpha); }))
      return nullptr;
  }
  if (j.contains("size")) {
    const json& s = j["size"];
    // Compared as long long, since 4294967297 cut down to a 32-bit int would pass as 1. A size
    // written as 16.0 is not an integer to the JSON library and is refused.
    if (!s.is_number_integer() || s.get<long long>() < 1 || s.get<long long>() > kMaxSize)
      return r.Fail("/size", "expected a whole number from 1 to " + std::to_string(kMaxSize) + ", got " + s.dump()), nullptr;
    ramp->size = static_cast<int>(s.get<long long>());
  }
  if (j.contains("up") && !r.Bool(j["up"], "/up", ramp->up)) return nullptr;
  if (j.contains("overwriteExisting") && !r.Bool(j["overwriteExisting"], "/overwriteExisting", ramp->overwriteExisting)) return nullptr;
  return ramp;
}

// `path` is what gets opened; `file` is only the name shown in messages.
std::unique_ptr<RampAsset> RampAsset::Load(const std::string& path, const std::string& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = file + ": not a readable file";
    return nullptr;
  }
  if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
    error = file + ": larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open ends here, so it is not parsed as empty text.
  if (!in && !in.eof()) {
    error = file + ": cannot be read";
    return nullptr;
  }
  // The false turns off parse exceptions; bad text gives a discarded value instead.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = file + ": not valid JSON";
    return nullptr;
  }
  return FromJson(j, file, error);
}

json RampAsset::ToJson() const {
  json colours = json::array(), alphas = json::array();
  for (const auto& k : gradient.colourKeys) colours.push_back({{"time", k.time}, {"colour", {k.colour.r, k.colour.g, k.colour.b}}});
  for (const auto& k : gradient.alphaKeys) alphas.push_back({{"time", k.time}, {"alpha", k.alpha}});
  return {{"gradient", {{"mode", gradient.mode == GradientMode::Fixed ? "fixed" : "blend"}, {"colourKeys", colours}, {"alphaKeys", alphas}}},
          {"size", size},
          {"up", up},
          {"overwriteExisting", overwriteExisting}};
}

std::shared_ptr<engine::render::Texture> RampAsset::Bake() const {
  // `size` is a public field, so code may have set it outside the range FromJson enforces.
  const int n = std::clamp(size, 1, kMaxSize);
  auto tex = std::make_shared<engine::render::Texture>(up ? 1 : n, up ? n : 1);
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the last texel exactly at 1: of 16 texels, number 5 samples 5/15 and
    // number 15 samples 1. A single texel samples 0, avoiding 0/0.
    const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    const common::Colour c = gradient.Evaluate(t);
    // Texture rows run from the top; an upright ramp starts at the bottom.
    if (up) tex->SetPixel(0, n - 1 - i, c);
    else tex->SetPixel(i, 0, c);
  }
  // Keeps filtering at one end of the ramp from mixing in the colour of the other end.
  tex->wrapMode = engine::render::WrapMode::Clamp;
  return tex;
}

RampWrite WriteRampTexture(const RampAsset& ramp, const std::string& pngPath, std::string& error) {
  std::error_code ec;
  if (!ramp.overwriteExisting && std::filesystem::exists(pngPath, ec)) return RampWrite::KeptExisting;
  const auto tex = ramp.Bake();
  std::string png;
  // The encoder takes a plain function pointer, so the lambda captures nothing and reaches `png`
  // through the context argument.
  auto sink = [](void* context, void* data, int bytes) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
  };
  if (!stbi_write_png_to_func(sink, &png, tex->width(), tex->height(), 4, tex->pixels().data(), tex->width() * 4)) {
    error = pngPath + ": PNG encoding failed";
    return RampWrite::Failed;
  }
  // An error here is not reported at once; a missing folder shows up when the file below cannot be
  // written.
  std::filesystem::create_directories(std::filesystem::path(pngPath).parent_path(), ec);
  // Written beside the target and renamed over it, so a failed write never leaves half a file.
  const std::string temporary = pngPath + ".partial";
  {
    // The enclosing block closes the stream, flushing its buffer, before the file is renamed.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
      error = pngPath + ": cannot be written";
      std::filesystem::remove(temporary, ec);
      return RampWrite::Failed;
    }
  }
  std::filesystem::rename(temporary, pngPath, ec);
  if (ec) {
    // The message is built before the removal, which overwrites `ec`.
    error = pngPath + ": cannot be written (" + ec.message() + ")";
    std::filesystem::remove(temporary, ec);
    return RampWrite::Failed;
  }
  return RampWrite::Written;
}

}  // namespace camera
