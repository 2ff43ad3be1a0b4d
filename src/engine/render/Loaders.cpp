// Content loaders: meshes ("primitive:Cube" or a JSON mesh file), materials (JSON), textures
// (PNG) and shaders (a built-in name or a shader file). A file that is missing or unreadable
// gets one error line naming it and a visible stand-in (magenta), so a scene still loads.
//
// Mesh file:     {"vertices": [x, y, z, ...], "normals": [...], "uv": [u, v, ...],
//                 "triangles": [i, j, k, ...]}   (normals and uv optional)
// Material file: {"shader": "Lit", "colour": [r, g, b, a], "mainTexture": "textures/a.png",
//                 "renderQueue": 0, "floats": {"_Radius": 1}, "vectors": {"_SpherePos": [x, y, z, w]},
//                 "colours": {...}, "textures": {"_RampTex": "textures/ramp.png"}}
#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine::render {

namespace {

// Success rests on the reader's status alone; the length of the bytes is not looked at here. On
// failure `out` stays as it was, and `error` gets a fixed wording for a missing file and the
// reader's own text for other faults.
bool ReadText(const std::string& path, FileKind kind, std::string& out, std::string& error) {
  FileBytes file = ReadBoundedFile(path, kind);
  if (file.status != FileReadStatus::Ok) {
    error = file.status == FileReadStatus::Missing ? std::string("cannot open it") : file.error;
    return false;
  }
  out = std::move(file.bytes);
  return true;
}

// Binary content takes the same route as text: a std::string holds zero bytes like others, so the
// copy loses nothing and both kinds share the same error wording.
bool ReadFile(const std::string& path, FileKind kind, std::vector<uint8_t>& out, std::string& error) {
  std::string text;
  if (!ReadText(path, kind, text, error)) return false;
  out.assign(text.begin(), text.end());
  return true;
}

// Content JSON with bounded nesting; a fault reads as "not a JSON object" like any other.
Json ParseContentJson(const std::string& text) {
  // The parser's own reason is dropped here. Callers get a discarded value and must test for it
  // before they read members.
  Json j;
  if (!ParseBoundedJson(text, j).ok()) return Json(Json::value_t::discarded);
  return j;
}

// `group` is how many numbers belong to one vertex: 3 for positions and normals, 2 for uv. Seven
// numbers in groups of 3 are refused, since 7 % 3 is 1, while an empty list passes. When a bad
// number is met, `out` already holds those before it, so callers must not use it after a false.
bool Floats(const Json& j, std::size_t group, std::vector<float>& out, std::string& error, const char* what) {
  if (!j.is_array()) {
    error = std::string("\"") + what + "\" must be a list of numbers";
    return false;
  }
  if (j.size() % group != 0) {
    error = std::string("\"") + what + "\" holds " + std::to_string(j.size()) + " numbers, not a multiple of " +
            std::to_string(group);
    return false;
  }
  out.clear();
  for (const Json& v : j) {
    // is_number() has to come first, because reading a text as a double would throw. The range is
    // tested as a double so that a value too large for a float is caught before the narrowing
    // below; 1e30 lies well under the float limit of about 3.4e38.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 1e30) {
      error = std::string("\"") + what + "\" holds " + Excerpt(v) + ", not a finite number";
      return false;
    }
    out.push_back(v.get<float>());
  }
  return true;
}

// Returns null with `error` set on the first fault, so a half-filled mesh never reaches the
// caller. `error` must be empty on entry, because the check for missing vertices relies on it.
std::shared_ptr<Mesh> ParseMesh(const std::string& text, std::string& error, common::Log& log) {
  Json j = ParseContentJson(text);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  std::vector<float> v, n, uv;
  if (!j.contains("vertices") || !Floats(j["vertices"], 3, v, error, "vertices")) {
    // Floats fills `error` whenever it refuses a list, so an empty one here means that the key was
    // absent and Floats never ran.
    if (error.empty()) error = "\"vertices\" is missing";
    return nullptr;
  }
  if (j.contains("normals") && !Floats(j["normals"], 3, n, error, "normals")) return nullptr;
  if (j.contains("uv") && !Floats(j["uv"], 2, uv, error, "uv")) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  std::vector<common::Vector3> verts;
  for (std::size_t i = 0; i + 2 < v.size(); i += 3) verts.push_back({v[i], v[i + 1], v[i + 2]});
  // Vertices go in before the other streams: SetVertices drops normals and uv of another count,
  // and SetTriangles checks its indices against the vertices already stored.
  mesh->SetVertices(verts);
  // An empty list counts as no list, so "normals": [] leads to computed normals further down
  // instead of a count error.
  if (!n.empty()) {
    if (n.size() != v.size()) {
      error = "\"normals\" must have one entry per vertex";
      return nullptr;
    }
    std::vector<common::Vector3> ns;
    for (std::size_t i = 0; i + 2 < n.size(); i += 3) ns.push_back({n[i], n[i + 1], n[i + 2]});
    mesh->SetNormals(ns);
  }
  if (!uv.empty()) {
    // Two numbers make one uv entry, hence the halving: 4 vertices need 8 numbers.
    if (uv.size() / 2 != verts.size()) {
      error = "\"uv\" must have one entry per vertex";
      return nullptr;
    }
    std::vector<common::Vector2> us;
    for (std::size_t i = 0; i + 1 < uv.size(); i += 2) us.push_back({uv[i], uv[i + 1]});
    mesh->SetUV(us);
  }
  std::vector<int> tris;
  if (!j.contains("triangles") || !j["triangles"].is_array()) {
    error = "\"triangles\" must be a list of vertex indices";
    return nullptr;
  }
  for (const Json& t : j["triangles"]) {
    if (!t.is_number_integer()) {
      error = "\"triangles\" holds " + Excerpt(t) + ", not an index";
      return nullptr;
    }
    // Held in a wide type until the range check is done; cast to int first, an index beyond int
    // could wrap round to a valid one.
    long long i = t.get<long long>();
    if (i < 0 || i >= static_cast<long long>(verts.size())) {
      error = "triangle index " + Excerpt(t) + " is outside the " + std::to_string(verts.size()) + " vertices";
      return nullptr;
    }
    tris.push_back(static_cast<int>(i));
  }
  if (tris.size() % 3 != 0) {
    error = "\"triangles\" holds " + std::to_string(tris.size()) + " indices, not a multiple of 3";
    return nullptr;
  }
  // The list has already passed the checks that SetTriangles makes, so its result is not tested.
  mesh->SetTriangles(std::move(tris), &log);
  // Has to follow SetTriangles, because the normals are summed from the triangles. Normals given
  // in the file are kept as they are.
  if (n.empty()) mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

void RegisterRenderLoaders(engine::Runtime& rt) {
  engine::Runtime* r = &rt;

  rt.assets().RegisterLoader<Texture>([r](const std::string& path, ReadContext&) -> std::shared_ptr<Texture> {
    std::vector<uint8_t> bytes;
    std::string error;
    std::shared_ptr<Texture> t;
    // Decoding runs only after a successful read, so `error` holds the reason of whichever step
    // failed.
    if (ReadFile(r->ContentPath(path), FileKind::Image, bytes, error)) t = Texture::Decode(bytes, error);
    if (!t) {
      r->log().Error("Texture \"" + path + "\" cannot be read (" + error + "); showing magenta instead");
      return Texture::MagentaFallback();
    }
    return t;
  });

  rt.assets().RegisterLoader<Shader>([r](const std::string& path, ReadContext&) -> std::shared_ptr<Shader> {
    // Built-in names are tried first, so a file whose path equals one is not opened.
    if (auto builtIn = Shader::Find(path)) return builtIn;
    std::string text, error;
    std::shared_ptr<Shader> s;
    if (ReadText(r->ContentPath(path), FileKind::Shader, text, error)) s = Shader::Parse(text, error);
    if (!s) {
      r->log().Error("Shader \"" + path + "\" cannot be read (" + error + "); drawing in magenta instead");
      return Shader::Fallback();
    }
    // Only a shader parsed from a file gets here; built-ins and the fallback have returned already
    // and keep their own names.
    s->name = path;
    return s;
  });

  rt.assets().RegisterLoader<Mesh>([r](const std::string& path, ReadContext&) -> std::shared_ptr<Mesh> {
    const std::string prefix = "primitive:";
    std::string error;
    std::shared_ptr<Mesh> m;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. "primitive:Cube" leaves "Cube" to be looked up, and an unknown name such as
    // "primitive:Cone" goes to the error below without being tried as a file.
    if (path.rfind(prefix, 0) == 0) {
      PrimitiveType type;
      if (Mesh::ParsePrimitive(path.substr(prefix.size()), type)) return Mesh::CreatePrimitive(type);
      error = "no such primitive; there are Cube, Sphere, Capsule, Cylinder, Plane and Quad";
    } else {
      std::string text;
      if (ReadText(r->ContentPath(path), FileKind::Mesh, text, error)) m = ParseMesh(text, error, r->log());
    }
    if (!m) {
      r->log().Error("Mesh \"" + path + "\" cannot be read (" + error + "); showing a magenta cube instead");
      // CreatePrimitive builds a new mesh on each call, so the flag set next does not mark a cube
      // that was asked for by name.
      m = Mesh::CreatePrimitive(PrimitiveType::Cube);
      m->isFallback = true;
    }
    return m;
  });

  // Faults come in two grades. An unreadable file, a section of the wrong shape or a bad value
  // gives up the whole material through `fail`; an unknown key, or a "shader" or "name" that is
  // not a text, only earns a warning.
  rt.assets().RegisterLoader<Material>([r](const std::string& path, ReadContext& ctx) -> std::shared_ptr<Material> {
    auto fail = [&](const std::string& why) {
      r->log().Error("Material \"" + path + "\" cannot be read (" + why + "); showing magenta instead");
      return Material::MagentaFallback();
    };
    std::string text, error;
    if (!ReadText(r->ContentPath(path), FileKind::Material, text, error)) return fail(error);
    Json j = ParseContentJson(text);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    static const std::set<std::string> kKeys = {"shader", "colour", "mainTexture", "renderQueue", "floats",
                                                "vectors", "colours", "textures", "name"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!kKeys.count(it.key())) r->log().Warning("Material \"" + path + "\": unknown key \"" + it.key() + "\"");
    // value() would throw on a member that is not a string; such a member is reported instead.
    auto textOf = [&](const char* key, const std::string& fallback) {
      auto it = j.find(key);
      if (it == j.end()) return fallback;
      if (it->is_string()) return it->get<std::string>();
      r->log().Warning("Material \"" + path + "\": \"" + key + "\" should be a text, not " + Excerpt(*it));
      return fallback;
    };
    std::string shaderName = textOf("shader", "Lit");
    auto shader = r->assets().Load<Shader>(shaderName, ctx);
    auto m = std::make_shared<Material>(shader ? shader : Shader::Fallback());
    m->name = textOf("name", path);
    // The value readers report into this context, whose error text `fail` then quotes beside the
    // key. The caller's `ctx` is only passed on to nested loads.
    ReadContext rc = ReadContext::Detached(*r);
    rc.file = path;
    auto colourOf = [&](const Json& v, common::Colour& c) { return FieldTraits<common::Colour>::Read(v, c, rc); };
    if (j.contains("colour")) {
      common::Colour c;
      if (!colourOf(j["colour"], c)) return fail("\"colour\": " + rc.error);
      m->SetColour(c);
    }
    if (j.contains("mainTexture")) {
      if (!j["mainTexture"].is_string()) return fail("\"mainTexture\" must be a texture path");
      // A texture that cannot be read does not fail the material: its loader has logged the error
      // and supplied magenta.
      m->SetMainTexture(r->assets().Load<Texture>(j["mainTexture"].get<std::string>(), ctx));
    }
    if (j.contains("renderQueue")) {
      if (!j["renderQueue"].is_number_integer()) return fail("\"renderQueue\" must be an integer");
      m->renderQueue = j["renderQueue"].get<int>();
    }
    // Points into `j`, so `j` must not change while a section is being read. Null means an absent
    // key, since the loop below has turned away sections of the wrong type before the first call.
    auto section = [&](const char* key) -> const Json* {
      if (!j.contains(key)) return nullptr;
      return j[key].is_object() ? &j[key] : nullptr;
    };
    for (const char* key : {"floats", "vectors", "colours", "textures"})
      if (j.contains(key) && !j[key].is_object()) return fail(std::string("\"") + key + "\" must be an object");
    if (const Json* s = section("floats"))
      for (auto it = s->begin(); it != s->end(); ++it) {
        float v = 0;
        if (!FieldTraits<float>::Read(*it, v, rc)) return fail("\"floats/" + it.key() + "\": " + rc.error);
        // The name is stored as written, without asking whether the shader declares it.
        m->SetFloat(it.key(), v);
      }
    if (const Json* s = section("vectors"))
      for (auto it = s->begin(); it != s->end(); ++it) {
        float f[4] = {0, 0, 0, 0};
        if (!engine::detail::ReadFloats(*it, f, 4, rc, "a vector [x, y, z, w]"))
          return fail("\"vectors/" + it.key() + "\": " + rc.error);
        m->SetVector(it.key(), {f[0], f[1], f[2], f[3]});
      }
    if (const Json* s = section("colours"))
      for (auto it = s->begin(); it != s->end(); ++it) {
        common::Colour c;
        if (!colourOf(*it, c)) return fail("\"colours/" + it.key() + "\": " + rc.error);
        // Runs after "colour" was applied, so a "_Color" entry here replaces it. In the same way
        // "_MainTex" under "textures" replaces "mainTexture".
        m->SetColour(it.key(), c);
      }
    if (const Json* s = section("textures"))
      for (auto it = s->begin(); it != s->end(); ++it) {
        if (!it->is_string()) return fail("\"textures/" + it.key() + "\" must be a texture path");
        m->SetTexture(it.key(), r->assets().Load<Texture>(it->get<std::string>(), ctx));
      }
    return m;
  });
}

}  // namespace engine::render
