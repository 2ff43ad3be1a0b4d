#pragma once
// Turns a recipe (one or more convex parts, each cut into Voronoi pieces) into the JSON of an
// object template and one mesh file per piece. Pure: the caller writes the files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "destruction/ConvexCut.h"

namespace fracture {

struct Part {
  enum class Shape { Box, Cylinder, Sphere } shape = Shape::Box;
  destruction::DVec3 size{1, 1, 1};  // box
  double radius = 0.5;               // cylinder, sphere
  double height = 1;                 // cylinder (along y)
  int segments = 16;                 // cylinder sides
  int facets = 48;                   // sphere
  int pieces = 8;
  destruction::DVec3 at;             // where the part's centre sits in the object
};

struct Recipe {
  std::string name;           // template name, PascalCase
  uint64_t seed = 1;
  std::string layer = "Fragment";
  double density = 1.0;       // mass per cubic unit
  double minMass = 0.05;
  std::string material;       // content path of the pieces' material; empty: the default one
  float uvScale = 1.0f;
  std::vector<Part> parts;
  // The intact object instead of its pieces: one uncut child per part (same meshes and
  // colliders, no FragmentSplit, no bodies of their own) under one body on the root.
  bool whole = false;
};

// Parses "box size=2,1,1 pieces=8 at=0,0.5,0" and the like. Empty, with `error` set, on a bad
// description.
std::optional<Part> ParsePart(const std::string& text, std::string& error);
// Names end up in file paths: letters, digits and underscores only, 1 to 64 of them.
bool IsSafeName(const std::string& name);

struct MeshFile {
  std::string path;  // content path, "meshes/<name>_<nn>.json"
  nlohmann::json json;
};
struct Output {
  nlohmann::json templateJson;
  std::vector<MeshFile> meshes;
  int pieces = 0;
  double volume = 0;
};

// Deterministic: the same recipe gives the same output, byte for byte once dumped.
Output Build(const Recipe& recipe);

// The renderer's mesh file: {"vertices": [x, y, z, ...], "normals": [...], "uv": [u, v, ...],
// "triangles": [i, j, k, ...]}.
nlohmann::json MeshJson(const destruction::MeshArrays& m);
// The wall kit's brick box (x length, y width, z height) in the same format.
nlohmann::json BrickMeshJson(float length, float width, float height);

}  // namespace fracture
