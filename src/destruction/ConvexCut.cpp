/*
 * Cuts convex solids into convex pieces in double precision. A solid is a list of flat faces, each
 * with ordered corners and an outward unit normal. Clip is the base of the rest: Sphere carves a
 * box with it, and VoronoiCut cuts one copy of the solid per seed point. SeedPoints, VoronoiCut
 * and ToMeshArrays fit together in that order. New faces should get their corners from
 * OrderOnPlane, since volume and triangles rely on the winding.
 */
#include "destruction/ConvexCut.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace destruction {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Distances below this count as on the plane. Content is metres-sized; this is far below
// anything a player sees and far above double rounding.
constexpr double kEps = 1e-9;

DVec3 Normalised(DVec3 v) {
  double l = v.Length();
  return l > 0 ? v * (1.0 / l) : DVec3{};
}

bool Near(DVec3 a, DVec3 b, double eps) {
  DVec3 d = a - b;
  return DVec3::Dot(d, d) <= eps * eps;
}

// Orders points that lie on one plane around their centre so that they wind as a face whose
// outward normal is `normal`, and drops repeats.
std::vector<DVec3> OrderOnPlane(std::vector<DVec3> pts, DVec3 normal) {
  std::vector<DVec3> uniq;
  for (const DVec3& p : pts)
    if (std::none_of(uniq.begin(), uniq.end(), [&](const DVec3& q) { return Near(p, q, 1e-7); })) uniq.push_back(p);
  if (uniq.size() < 3) return {};
  DVec3 c{};
  for (const DVec3& p : uniq) c = c + p;
  // The mean of the corners lies inside a convex polygon, so sorting by angle round it gives them
  // in outline order.
  c = c * (1.0 / static_cast<double>(uniq.size()));
  // Any axis across the normal will do for measuring angles.
  DVec3 ref = std::fabs(normal.x) < 0.9 ? DVec3{1, 0, 0} : DVec3{0, 1, 0};
  DVec3 u = Normalised(DVec3::Cross(normal, ref));
  DVec3 v = DVec3::Cross(normal, u);
  std::vector<std::pair<double, DVec3>> byAngle;
  for (const DVec3& p : uniq) byAngle.push_back({std::atan2(DVec3::Dot(p - c, v), DVec3::Dot(p - c, u)), p});
  std::sort(byAngle.begin(), byAngle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DVec3> out;
  for (const auto& e : byAngle) out.push_back(e.second);
  // Faces must satisfy Cross(b - a, c - a) along the outward normal (front faces for the renderer).
  DVec3 f = DVec3::Cross(out[1] - out[0], out[2] - out[0]);
  // A convex outline turns the same way all round, so its first three corners settle the winding.
  if (DVec3::Dot(f, normal) < 0) std::reverse(out.begin(), out.end());
  return out;
}

double PolygonArea(const ConvexFace& f) {
  DVec3 sum{};
  for (std::size_t i = 1; i + 1 < f.corners.size(); ++i)
    sum = sum + DVec3::Cross(f.corners[i] - f.corners[0], f.corners[i + 1] - f.corners[0]);
  return 0.5 * sum.Length();
}

}  // namespace

double DVec3::Length() const { return std::sqrt(x * x + y * y + z * z); }
common::Vector3 DVec3::ToFloat() const {
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Keeps the part where Dot(normal, p) <= offset and closes the hole with a new face. Returns
// whether anything is left; a solid cut down to nothing ends up with no faces.
bool ConvexSolid::Clip(const CutPlane& plane) {
  std::vector<ConvexFace> kept;
  std::vector<DVec3> onPlane;
  bool cut = false;
  for (const ConvexFace& face : faces) {
    std::vector<DVec3> out;
    const std::size_t n = face.corners.size();
    for (std::size_t i = 0; i < n; ++i) {
      DVec3 a = face.corners[i], b = face.corners[(i + 1) % n];
      double da = DVec3::Dot(plane.normal, a) - plane.offset;
      double db = DVec3::Dot(plane.normal, b) - plane.offset;
      if (da <= kEps) out.push_back(a);
      if (da > kEps) cut = true;
      if (std::fabs(da) <= kEps) onPlane.push_back(a);
      // Only edges with ends strictly on opposite sides get a new point. A corner within kEps of
      // the plane was already taken above and would otherwise count twice.
      if ((da < -kEps && db > kEps) || (da > kEps && db < -kEps)) {
        // For a box of size 2 and the plane x = 0.5, an edge from x = 1 to x = -1 has da = 0.5 and
        // db = -1.5, so the share is 0.25 and p lies at x = 0.5.
        DVec3 p = a + (b - a) * (da / (da - db));
        out.push_back(p);
        onPlane.push_back(p);
      }
    }
    ConvexFace f{OrderOnPlane(out, face.normal), face.normal};
    // Drops faces wholly beyond the plane and those shrunk to a line or a point.
    if (f.corners.size() >= 3 && PolygonArea(f) > 1e-12) kept.push_back(std::move(f));
  }
  // With no corner beyond the plane the old faces stay as they were, so a plane that coincides
  // with a face does not add a second one there.
  if (!cut) return !empty();
  faces = std::move(kept);
  // The kept part lies behind the plane, so the plane's normal points out of the cap. Neighbouring
  // faces supply the same points, which OrderOnPlane merges.
  ConvexFace cap{OrderOnPlane(onPlane, plane.normal), plane.normal};
  if (cap.corners.size() >= 3 && PolygonArea(cap) > 1e-12) faces.push_back(std::move(cap));
  // If only a face lying on the plane survives, it and the cap enclose no volume, and the solid
  // counts as gone.
  if (empty() || Volume() < 1e-12) {
    faces.clear();
    return false;
  }
  return true;
}

double ConvexSolid::Volume() const {
  // Sum of tetrahedra from an inner point; every face is planar and convex.
  DVec3 o = faces.empty() ? DVec3{} : faces[0].corners[0];
  // o is a corner, so faces that touch it add nothing. A cube of side 2 gets 16 from each of its
  // three far faces: 48 / 6 = 8.
  double v = 0;
  for (const ConvexFace& f : faces)
    for (std::size_t i = 1; i + 1 < f.corners.size(); ++i)
      v += DVec3::Dot(f.corners[0] - o, DVec3::Cross(f.corners[i] - o, f.corners[i + 1] - o));
  return v / 6.0;
}

DVec3 ConvexSolid::Centroid() const {
  DVec3 o = faces.empty() ? DVec3{} : faces[0].corners[0];
  DVec3 sum{};
  double vol = 0;
  for (const ConvexFace& f : faces)
    for (std::size_t i = 1; i + 1 < f.corners.size(); ++i) {
      DVec3 a = f.corners[0], b = f.corners[i], c = f.corners[i + 1];
      double t = DVec3::Dot(a - o, DVec3::Cross(b - o, c - o)) / 6.0;
      // A tetrahedron's centre is the mean of its four corners, weighted here by its signed volume
      // t.
      sum = sum + (o + a + b + c) * (t / 4.0);
      vol += t;
    }
  return std::fabs(vol) > 0 ? sum * (1.0 / vol) : o;
}

// A positive margin asks for that much distance inside every face; with 0, a point on a face still
// counts as inside. An empty solid contains nothing.
bool ConvexSolid::Contains(DVec3 p, double margin) const {
  for (const ConvexFace& f : faces)
    if (DVec3::Dot(f.normal, p - f.corners[0]) > -margin) return false;
  return !faces.empty();
}

void ConvexSolid::BoundingBox(DVec3& lo, DVec3& hi) const {
  // An empty solid leaves lo at +infinity and hi at -infinity.
  double inf = std::numeric_limits<double>::infinity();
  lo = {inf, inf, inf};
  hi = {-inf, -inf, -inf};
  for (const ConvexFace& f : faces)
    for (const DVec3& p : f.corners) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
}

std::vector<DVec3> ConvexSolid::UniqueCorners() const {
  // A corner is stored once per face that meets there: a box stores 24 and has 8 unique ones.
  std::vector<DVec3> out;
  for (const ConvexFace& f : faces)
    for (const DVec3& p : f.corners)
      if (std::none_of(out.begin(), out.end(), [&](const DVec3& q) { return Near(p, q, 1e-7); })) out.push_back(p);
  return out;
}

void ConvexSolid::Translate(DVec3 by) {
  for (ConvexFace& f : faces)
    for (DVec3& p : f.corners) p = p + by;
}

ConvexSolid ConvexSolid::Box(DVec3 size) {
  double x = size.x / 2, y = size.y / 2, z = size.z / 2;
  ConvexSolid s;
  // The corner lists below need no particular winding, as OrderOnPlane sorts them.
  auto face = [&](DVec3 n, std::vector<DVec3> c) { s.faces.push_back({OrderOnPlane(std::move(c), n), n}); };
  face({1, 0, 0}, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}});
  face({-1, 0, 0}, {{-x, -y, -z}, {-x, y, -z}, {-x, y, z}, {-x, -y, z}});
  face({0, 1, 0}, {{-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}});
  face({0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}});
  face({0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}});
  face({0, 0, -1}, {{-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}});
  return s;
}

ConvexSolid ConvexSolid::Cylinder(double radius, double height, int segments) {
  segments = std::max(segments, 3);
  double h = height / 2;
  ConvexSolid s;
  std::vector<DVec3> top, bottom;
  for (int i = 0; i < segments; ++i) {
    double a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    DVec3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)}, p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    DVec3 n = Normalised(DVec3{std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)});
    s.faces.push_back({OrderOnPlane({p0 + DVec3{0, -h, 0}, p1 + DVec3{0, -h, 0}, p1 + DVec3{0, h, 0}, p0 + DVec3{0, h, 0}}, n), n});
    // Only p0 goes in, since p1 is the next segment's p0.
    top.push_back(p0 + DVec3{0, h, 0});
    bottom.push_back(p0 + DVec3{0, -h, 0});
  }
  s.faces.push_back({OrderOnPlane(top, {0, 1, 0}), {0, 1, 0}});
  s.faces.push_back({OrderOnPlane(bottom, {0, -1, 0}), {0, -1, 0}});
  return s;
}

ConvexSolid ConvexSolid::Sphere(double radius, int facets) {
  facets = std::max(facets, 8);
  // A box just round the sphere, then one tangent plane per direction of a Fibonacci lattice.
  ConvexSolid s = Box({radius * 2.2, radius * 2.2, radius * 2.2});
  const double golden = kPi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < facets; ++i) {
    // Heights are the middles of equal bands: with 8 facets, y runs from 0.875 down to -0.875 and
    // misses both poles.
    double y = 1.0 - 2.0 * (i + 0.5) / facets;
    double r = std::sqrt(std::max(0.0, 1.0 - y * y));
    double a = golden * i;
    DVec3 n = Normalised(DVec3{r * std::cos(a), y, r * std::sin(a)});
    // The plane touches the sphere at radius * n, so the facets lie outside the sphere, not within
    // it.
    s.Clip({n, radius});
  }
  return s;
}

uint64_t SeededRandom::Next() {
  // splitmix64
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53: the result runs from 0
// up to but not including 1.
double SeededRandom::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

// Each new point is the best of up to 12 random candidates, the one farthest from its nearest
// chosen point, which spreads them out. The list may be shorter than count.
std::vector<DVec3> SeedPoints(const ConvexSolid& solid, int count, uint64_t seed) {
  std::vector<DVec3> out;
  if (solid.empty() || count <= 0) return out;
  SeededRandom rng(seed);
  DVec3 lo, hi;
  solid.BoundingBox(lo, hi);
  auto sample = [&]() -> std::pair<bool, DVec3> {
    for (int tries = 0; tries < 1000; ++tries) {
      DVec3 p{lo.x + (hi.x - lo.x) * rng.Uniform(), lo.y + (hi.y - lo.y) * rng.Uniform(),
              lo.z + (hi.z - lo.z) * rng.Uniform()};
      if (solid.Contains(p, 1e-6)) return {true, p};
    }
    return {false, {}};
  };
  constexpr int kCandidates = 12;
  for (int i = 0; i < count; ++i) {
    DVec3 best{};
    double bestDist = -1;
    for (int c = 0; c < kCandidates; ++c) {
      auto [ok, p] = sample();
      if (!ok) continue;
      double nearest = std::numeric_limits<double>::infinity();
      for (const DVec3& q : out) nearest = std::min(nearest, DVec3::Dot(p - q, p - q));
      // For the first point every distance is infinite, so the first valid candidate wins. Squared
      // distances are enough for comparing.
      if (nearest > bestDist) {
        bestDist = nearest;
        best = p;
      }
    }
    if (bestDist < 0) break;  // a sliver of a solid: take what we have
    out.push_back(best);
  }
  return out;
}

std::vector<ConvexSolid> VoronoiCut(const ConvexSolid& solid, const std::vector<DVec3>& points) {
  std::vector<ConvexSolid> cells;
  // The cell of point i is what is left after cutting along the plane halfway to each other point.
  // Points whose cell vanishes are left out, so a cell's index need not match its point's.
  for (std::size_t i = 0; i < points.size(); ++i) {
    ConvexSolid cell = solid;
    bool alive = !cell.empty();
    for (std::size_t j = 0; j < points.size() && alive; ++j) {
      if (i == j) continue;
      DVec3 d = points[j] - points[i];
      if (d.Length() < 1e-9) {
        // The same point twice: the earlier one keeps the cell, the later gets none.
        if (j < i) alive = false;
        continue;
      }
      DVec3 n = Normalised(d);
      DVec3 mid = (points[i] + points[j]) * 0.5;
      // Points at x = 0 and x = 2 give n = (1, 0, 0) and offset 1, so the first cell keeps x <= 1.
      alive = cell.Clip({n, DVec3::Dot(n, mid)});
    }
    if (alive && !cell.empty()) cells.push_back(std::move(cell));
  }
  return cells;
}

MeshArrays ToMeshArrays(const ConvexSolid& solid, float uvScale) {
  MeshArrays m;
  for (const ConvexFace& f : solid.faces) {
    // Faces share no vertices, so each keeps its own flat normal.
    int base = static_cast<int>(m.vertices.size());
    // Project on the two axes the normal is least along.
    double ax = std::fabs(f.normal.x), ay = std::fabs(f.normal.y), az = std::fabs(f.normal.z);
    // 0, 1 or 2 leaves out x, y or z. A normal of (0, 1, 0) leaves out y and takes u from x and v
    // from z.
    int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    common::Vector3 n = f.normal.ToFloat();
    for (const DVec3& p : f.corners) {
      m.vertices.push_back(p.ToFloat());
      m.normals.push_back(n);
      double u = drop == 0 ? p.z : p.x, v = drop == 1 ? p.z : p.y;
      m.uv.push_back({static_cast<float>(u) * uvScale, static_cast<float>(v) * uvScale});
    }
    // A fan from the first corner: base 4 with four corners gives the triangles 4, 5, 6 and 4, 6,
    // 7.
    for (int i = 1; i + 1 < static_cast<int>(f.corners.size()); ++i)
      m.triangles.insert(m.triangles.end(), {base, base + i, base + i + 1});
  }
  return m;
}

}  // namespace destruction
