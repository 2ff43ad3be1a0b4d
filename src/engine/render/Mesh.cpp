/*
 * Stores a mesh's vertex streams and triangles and generates the primitive shapes. Normals and uv
 * run parallel to the vertices and triangles index into them, so vertices are set first. Changes
 * to the streams or triangles end in Touch(), but the bounds follow only when RecalculateBounds()
 * is called. The round shapes, the plane and the quad are gathered in a Builder, which settles the
 * winding and hands over a finished mesh; the box writes its lists itself.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "common/MathUtil.h"

namespace engine::render {

using common::Vector2;
using common::Vector3;

// Normals and uv survive when the count is unchanged, so moving the points of a mesh does not cost
// it its uv.
void Mesh::SetVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  Touch();
}

void Mesh::SetNormals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  Touch();
}

// All or nothing: after a refusal the former triangles are still in place. Indices are checked
// against the vertices stored now, so those must be set beforehand. `log` may be null, and then
// only the return value tells of the refusal.
bool Mesh::SetTriangles(std::vector<int> t, common::Log* log) {
  auto refuse = [&](const std::string& why) {
    if (log) log->Error("Mesh \"" + (path.empty() ? name : path) + "\": " + why);
    return false;
  };
  if (t.size() % 3 != 0) return refuse("triangle list of " + std::to_string(t.size()) + " indices is not a multiple of 3");
  for (int i : t)
    if (i < 0 || i >= vertexCount())
      return refuse("triangle index " + std::to_string(i) + " is outside the " + std::to_string(vertexCount()) +
                    " vertices");
  triangles_ = std::move(t);
  Touch();
  return true;
}

// The caller's vectors come back holding the previous streams, so their storage can be filled
// again without a new allocation.
void Mesh::SwapStreams(std::vector<Vector3>& vertices, std::vector<Vector3>& normals, std::vector<Vector2>& uv) {
  vertices_.swap(vertices);
  normals_.swap(normals);
  uv_.swap(uv);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  triangles_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the box tight away from the origin: points at x 5 and 7 give
  // 5 to 7, where a start at zero would give 0 to 7. It also needs the empty check above.
  Vector3 mn = vertices_.front(), mx = vertices_.front();
  for (const Vector3& v : vertices_) {
    mn = Vector3::Min(mn, v);
    mx = Vector3::Max(mx, v);
  }
  bounds_ = common::Bounds::FromMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
  // Smoothing follows shared indices. A vertex used by several triangles gets the blend of their
  // directions, while faces that have their own copies of a corner keep a hard edge between them.
  std::vector<Vector3> n(vertices_.size());
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Triangles wind clockwise seen from the front in our left-handed space, so this cross
    // product points out of the front face; its length weights by area.
    Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    n[a] += f;
    n[b] += f;
    n[c] += f;
  }
  for (Vector3& v : n) v = v.Normalized();
  normals_ = std::move(n);
  Touch();
}

// The match is exact, case included, and `out` is left alone when nothing matches.
bool Mesh::ParsePrimitive(const std::string& n, PrimitiveType& out) {
  static const std::pair<const char*, PrimitiveType> kNames[] = {
      {"Cube", PrimitiveType::Cube},         {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule},
      {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},   {"Quad", PrimitiveType::Quad}};
  for (const auto& [s, t] : kNames)
    if (n == s) {
      out = t;
      return true;
    }
  return false;
}

namespace {

// Collects a mesh and orients each triangle so that it faces along the normals of its corners,
// which keeps every generated surface front-facing from outside without hand-checked windings.
struct Builder {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;

  int Add(Vector3 p, Vector3 normal, Vector2 tex) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(tex);
    return static_cast<int>(v.size()) - 1;
  }
  void Tri(int a, int b, int c) {
    // Take corners (0,0,0), (1,0,0) and (0,0,1) with normals pointing up: the cross product is
    // (0,-1,0), its dot product with the summed normals is -3, and so b and c change places. The
    // normals must therefore be right before a triangle is added.
    Vector3 f = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    // This is a squared length, so it drops triangles whose cross product is shorter than 1e-6.
    // The points of a ring nearly coincide at a pole, which leaves one triangle of each quad there
    // without area.
    if (f.SqrMagnitude() < 1e-12f) return;  // pole slivers
    if (Vector3::Dot(f, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    t.insert(t.end(), {a, b, c});
  }
  // The corners must follow the outline in order, in either direction; the diagonal runs from a to
  // c.
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Moves the lists out, so a builder is good for one mesh.
  std::shared_ptr<Mesh> Finish(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(t));
    m->RecalculateBounds();
    return m;
  }
};

// Rings of a sphere of `radius` whose upper half is lifted by `halfGap` and lower half lowered
// by it (0 for a sphere, the straight part's half length for a capsule).
std::shared_ptr<Mesh> RoundBody(const char* name, float radius, float halfGap, int segments, int rings) {
  // `rings` should be even, so that ring rings / 2 falls on the equator. With 16 rings a sphere
  // gets 17 rows of points and a capsule 18, its equator being added at both ends of the straight
  // part.
  Builder b;
  std::vector<std::vector<int>> ringIdx;
  auto addRing = [&](int i, float yOffset) {
    float theta = common::kPi * static_cast<float>(i) / static_cast<float>(rings);
    std::vector<int> ring;
    // The first point is repeated at the end of the ring with u 1 instead of 0; without it the
    // last strip would run the texture backwards to the start.
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * common::kPi * static_cast<float>(j) / static_cast<float>(segments);
      Vector3 d{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vector3 p = d * radius + Vector3{0, yOffset, 0};
      // Taken from the ring number, not the height, so both equators of a capsule get v 0.5 and
      // the straight part repeats one row of the texture.
      float vCoord = 1.0f - static_cast<float>(i) / static_cast<float>(rings);
      ring.push_back(b.Add(p, d, {static_cast<float>(j) / static_cast<float>(segments), vCoord}));
    }
    ringIdx.push_back(std::move(ring));
  };
  int half = rings / 2;
  for (int i = 0; i <= half; ++i) addRing(i, halfGap);
  if (halfGap > 0.0f) addRing(half, -halfGap);  // the straight part joins two equators
  for (int i = half + 1; i <= rings; ++i) addRing(i, -halfGap);
  for (std::size_t r = 0; r + 1 < ringIdx.size(); ++r)
    for (int j = 0; j < segments; ++j)
      b.Quad(ringIdx[r][j], ringIdx[r][j + 1], ringIdx[r + 1][j + 1], ringIdx[r + 1][j]);
  return b.Finish(name);
}

std::shared_ptr<Mesh> Cylinder(int segments) {
  Builder b;
  const float r = 0.5f, h = 1.0f;
  std::vector<int> top, bottom;
  for (int j = 0; j <= segments; ++j) {
    float phi = 2.0f * common::kPi * static_cast<float>(j) / static_cast<float>(segments);
    Vector3 d{std::cos(phi), 0, std::sin(phi)};
    float u = static_cast<float>(j) / static_cast<float>(segments);
    top.push_back(b.Add(d * r + Vector3{0, h, 0}, d, {u, 1}));
    bottom.push_back(b.Add(d * r + Vector3{0, -h, 0}, d, {u, 0}));
  }
  for (int j = 0; j < segments; ++j) b.Quad(top[j], top[j + 1], bottom[j + 1], bottom[j]);
  // The caps have rim points of their own, because those of the side carry sideways normals. Both
  // caps list their corners in the same order, and Tri turns whichever would face inwards.
  for (float sign : {1.0f, -1.0f}) {
    Vector3 nrm{0, sign, 0};
    int centre = b.Add({0, sign * h, 0}, nrm, {0.5f, 0.5f});
    std::vector<int> rim;
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * common::kPi * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(phi), s = std::sin(phi);
      rim.push_back(b.Add({c * r, sign * h, s * r}, nrm, {0.5f + c * 0.5f, 0.5f + s * 0.5f}));
    }
    for (int j = 0; j < segments; ++j) b.Tri(centre, rim[j], rim[j + 1]);
  }
  return b.Finish("Cylinder");
}

// A flat grid in the xz plane facing up.
std::shared_ptr<Mesh> Plane(float size, int cells) {
  Builder b;
  std::vector<std::vector<int>> rows;
  for (int i = 0; i <= cells; ++i) {
    std::vector<int> row;
    for (int j = 0; j <= cells; ++j) {
      float u = static_cast<float>(j) / static_cast<float>(cells), w = static_cast<float>(i) / static_cast<float>(cells);
      // Subtracting 0.5 centres the grid: with size 10 the first column lies at x -5 and the last
      // at 5. The texture runs the other way, from u 1 to 0.
      row.push_back(b.Add({(u - 0.5f) * size, 0, (w - 0.5f) * size}, {0, 1, 0}, {1.0f - u, 1.0f - w}));
    }
    rows.push_back(std::move(row));
  }
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) b.Quad(rows[i][j], rows[i][j + 1], rows[i + 1][j + 1], rows[i + 1][j]);
  return b.Finish("Plane");
}

}  // namespace

std::shared_ptr<Mesh> Mesh::CreateBox(Vector3 size) {
  const float L = size.x, W = size.y, H = size.z;
  // Corners and face order of the wall kit's brick: x length, y width, z height.
  const Vector3 p[8] = {{-L / 2, -W / 2, +H / 2}, {+L / 2, -W / 2, +H / 2}, {+L / 2, -W / 2, -H / 2},
                        {-L / 2, -W / 2, -H / 2}, {-L / 2, +W / 2, +H / 2}, {+L / 2, +W / 2, +H / 2},
                        {+L / 2, +W / 2, -H / 2}, {-L / 2, +W / 2, -H / 2}};
  struct Face {
    int c[4];
    Vector3 normal;
  };
  const Face faces[6] = {{{0, 1, 2, 3}, {0, -1, 0}}, {{7, 4, 0, 3}, {-1, 0, 0}}, {{4, 5, 1, 0}, {0, 0, 1}},
                         {{6, 7, 3, 2}, {0, 0, -1}}, {{5, 6, 2, 1}, {1, 0, 0}},  {{7, 6, 5, 4}, {0, 1, 0}}};
  const Vector2 uvs[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<int> t;
  // Each face gets four vertices of its own, 24 in all, since a corner where three faces meet
  // needs three normals.
  for (const Face& f : faces) {
    int base = static_cast<int>(v.size());
    for (int k = 0; k < 4; ++k) {
      v.push_back(p[f.c[k]]);
      n.push_back(f.normal);
      uv.push_back(uvs[k]);
    }
    // These triangles bypass Builder::Tri, so their winding rests on the corner order in `faces`.
    // On the top face the first one joins corners 4, 6 and 7, whose cross product (0, L*H, 0)
    // agrees with the normal; reversing a row would turn that face inwards.
    t.insert(t.end(), {base + 3, base + 1, base, base + 3, base + 2, base + 1});
  }
  auto m = std::make_shared<Mesh>("Cube");
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(n));
  m->SetUV(std::move(uv));
  m->SetTriangles(std::move(t));
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return CreateBox({1, 1, 1});
    case PrimitiveType::Sphere: return RoundBody("Sphere", 0.5f, 0.0f, 24, 16);
    // The radius plus half the gap makes 1 each way, so the capsule is 2 high, the same as the
    // cylinder.
    case PrimitiveType::Capsule: return RoundBody("Capsule", 0.5f, 0.5f, 24, 16);
    case PrimitiveType::Cylinder: return Cylinder(24);
    case PrimitiveType::Plane: return Plane(10.0f, 10);
    case PrimitiveType::Quad: {
      Builder b;
      Vector3 nrm{0, 0, -1};
      int a = b.Add({-0.5f, -0.5f, 0}, nrm, {0, 0}), c = b.Add({0.5f, -0.5f, 0}, nrm, {1, 0});
      int d = b.Add({0.5f, 0.5f, 0}, nrm, {1, 1}), e = b.Add({-0.5f, 0.5f, 0}, nrm, {0, 1});
      b.Quad(a, c, d, e);
      return b.Finish("Quad");
    }
  }
  // Reached only with a value outside the enumeration, which still yields a mesh instead of null.
  return CreateBox({1, 1, 1});
}

}  // namespace engine::render
