/*
 * Turns text descriptions of convex parts into in-memory JSON for a breakable object. ParsePart
 * reads one part and leaves defaults where a key is absent; Build shapes each part, seeds and cuts
 * it, and adds one child and one mesh per cell to the Output. A single index runs on across the
 * parts, so child i refers to mesh i. MeshJson is the shared last step for cut cells and for the
 * kit's brick.
 */
#include "FractureWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "destruction/DWGCreateBrick.h"

namespace fracture {

using destruction::ConvexSolid;
using destruction::DVec3;
using nlohmann::json;

namespace {

// Succeeds only when text holds n finite numbers split by commas: with n = 3, "1,1" ends at i = 2
// and fails, and a fourth item fails before it could be written past out. On failure out may be
// partly filled, so callers copy from it only after true.
bool ParseNumbers(const std::string& text, double* out, int n) {
  std::stringstream ss(text);
  std::string item;
  int i = 0;
  while (std::getline(ss, item, ',')) {
    if (i >= n) return false;
    char* end = nullptr;
    out[i] = std::strtod(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || !std::isfinite(out[i])) return false;
    ++i;
  }
  return i == n;
}

json Vec(common::Vector3 v) { return json::array({v.x, v.y, v.z}); }

// A heavy piece that lands hard, or hits another hard, raises dust like a ball's strike; the
// light chips of a cut are left out, so a shattered vase or a pillar's splinters stay clean.
constexpr double kDustPieceMass = 0.25;
constexpr float kDustPieceSpeed = 6.0f;

json PieceDust() {
  return {{"type", "ImpactEffect"},
          {"fields",
           {{"effect", {{"template", "Dust"}}},
            {"minSpeed", kDustPieceSpeed},
            {"tag", ""},
            {"layers", 0xFFFFFFFFu}}}};
}

std::string Lower(std::string s) {
  // tolower is undefined for most negative values, so bytes go in as unsigned char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool IsSafeName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Keys may come in any order, and a repeated key overwrites the earlier value. Keys the shape has
// no use for are still accepted: "box radius=2" parses, but Build takes a box's solid from size
// alone.
std::optional<Part> ParsePart(const std::string& text, std::string& error) {
  std::stringstream ss(text);
  std::string word;
  Part p;
  if (!(ss >> word)) return (error = "empty part", std::nullopt);
  if (word == "box") p.shape = Part::Shape::Box;
  else if (word == "cylinder") p.shape = Part::Shape::Cylinder;
  else if (word == "sphere") p.shape = Part::Shape::Sphere;
  else return (error = "unknown shape \"" + word + "\" (box, cylinder or sphere)", std::nullopt);
  while (ss >> word) {
    auto eq = word.find('=');
    if (eq == std::string::npos) return (error = "expected key=value, got \"" + word + "\"", std::nullopt);
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    double v[3];
    auto positive = [&](double& into) {
      if (!ParseNumbers(value, v, 1) || !(v[0] > 0)) return false;
      into = v[0];
      return true;
    };
    auto count = [&](int& into, int lo, int hi) {
      if (!ParseNumbers(value, v, 1) || v[0] != static_cast<int>(v[0]) || v[0] < lo || v[0] > hi) return false;
      into = static_cast<int>(v[0]);
      return true;
    };
    bool ok = true;
    if (key == "size") {
      // v is uninitialised until ParseNumbers succeeds, so that test must stay first.
      ok = ParseNumbers(value, v, 3) && v[0] > 0 && v[1] > 0 && v[2] > 0;
      if (ok) p.size = {v[0], v[1], v[2]};
    } else if (key == "at") {
      ok = ParseNumbers(value, v, 3);
      if (ok) p.at = {v[0], v[1], v[2]};
    } else if (key == "radius") ok = positive(p.radius);
    else if (key == "height") ok = positive(p.height);
    else if (key == "segments") ok = count(p.segments, 3, 256);
    else if (key == "facets") ok = count(p.facets, 8, 512);
    else if (key == "pieces") ok = count(p.pieces, 1, 500);
    else return (error = "unknown key \"" + key + "\"", std::nullopt);
    if (!ok) return (error = "bad value for " + key + ": \"" + value + "\"", std::nullopt);
  }
  return p;
}

json MeshJson(const destruction::MeshArrays& m) {
  json v = json::array(), n = json::array(), uv = json::array();
  // The lists are flat, so two vertices give six numbers. They start as arrays because insert
  // throws on a null value.
  for (const auto& p : m.vertices) v.insert(v.end(), {p.x, p.y, p.z});
  for (const auto& p : m.normals) n.insert(n.end(), {p.x, p.y, p.z});
  for (const auto& t : m.uv) uv.insert(uv.end(), {t.x, t.y});
  json j;
  j["vertices"] = std::move(v);
  j["normals"] = std::move(n);
  j["uv"] = std::move(uv);
  j["triangles"] = m.triangles;
  return j;
}

json BrickMeshJson(float length, float width, float height) {
  DWG::BrickMeshData d = DWG::BrickMesh(length, width, height);
  destruction::MeshArrays m{std::move(d.vertices), std::move(d.normals), std::move(d.uv), std::move(d.triangles)};
  return MeshJson(m);
}

Output Build(const Recipe& recipe) {
  Output out;
  json root;
  root["name"] = recipe.name;
  // A default json is null; starting from an array gives an empty list for a recipe with no parts.
  json children = json::array();
  const std::string fileStem = Lower(recipe.name);
  int index = 0;
  // partNo goes into the seed, so append new parts at the end: inserting or reordering changes the
  // seed of every part whose position shifts.
  for (std::size_t partNo = 0; partNo < recipe.parts.size(); ++partNo) {
    const Part& part = recipe.parts[partNo];
    ConvexSolid solid;
    switch (part.shape) {
      case Part::Shape::Box: solid = ConvexSolid::Box(part.size); break;
      case Part::Shape::Cylinder: solid = ConvexSolid::Cylinder(part.radius, part.height, part.segments); break;
      case Part::Shape::Sphere: solid = ConvexSolid::Sphere(part.radius, part.facets); break;
    }
    // Each part gets its own stream of the one seed, so adding a part leaves the others as they were.
    auto points = destruction::SeedPoints(solid, recipe.whole ? 1 : part.pieces, recipe.seed * 0x100000001b3ULL + partNo);
    for (ConvexSolid& cell : destruction::VoronoiCut(solid, points)) {
      // Read the centroid before the move, since the position below needs it: a cell centred at x
      // = 0.5 in a part at x = 2 is shifted by -0.5 and its child placed at 2.5, so it ends up
      // where it was cut.
      DVec3 centre = cell.Centroid();
      double volume = cell.Volume();
      // Each piece's origin is its centre of mass, where its body turns.
      cell.Translate(centre * -1.0);
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%02d", index);
      std::string meshName = fileStem + "_" + suffix;
      std::string meshPath = "meshes/" + meshName + ".json";
      out.meshes.push_back({meshPath, MeshJson(destruction::ToMeshArrays(cell, recipe.uvScale))});

      json points3 = json::array();
      // Taken after Translate, so the collider's points share the mesh's origin.
      for (const DVec3& p : cell.UniqueCorners()) points3.push_back(Vec(p.ToFloat()));
      json renderer = {{"type", "MeshRenderer"}, {"fields", json::object()}};
      if (!recipe.material.empty()) renderer["fields"]["material"] = recipe.material;
      json piece;
      piece["name"] = recipe.name + " piece " + suffix;
      piece["layer"] = recipe.layer;
      piece["position"] = Vec((centre + part.at).ToFloat());
      piece["components"] = json::array({
          {{"type", "MeshFilter"}, {"fields", {{"mesh", meshPath}}}},
          renderer,
          {{"type", "MeshCollider"}, {"fields", {{"convex", true}, {"points", points3}}}},
      });
      if (!recipe.whole) {
        // With the default density 1 and minMass 0.05, a volume of 0.02 weighs 0.05 and one of 0.3
        // weighs 0.3. The dust threshold is compared with the mass after this floor.
        const double mass = std::max(recipe.minMass, volume * recipe.density);
        piece["components"].push_back({{"type", "RigidBody"}, {"fields", {{"mass", static_cast<float>(mass)}}}});
        piece["components"].push_back({{"type", "FragmentSplit"}});
        if (mass >= kDustPieceMass) piece["components"].push_back(PieceDust());
      }
      children.push_back(std::move(piece));
      out.volume += volume;
      ++index;
    }
  }
  root["children"] = std::move(children);
  // Must follow the loop, as out.volume is the full sum only then. The children got no bodies of
  // their own in this mode.
  if (recipe.whole)
    root["components"] = json::array(
        {{{"type", "RigidBody"}, {"fields", {{"mass", static_cast<float>(std::max(recipe.minMass, out.volume * recipe.density))}}}}});
  out.templateJson = std::move(root);
  out.pieces = index;
  return out;
}

}  // namespace fracture
