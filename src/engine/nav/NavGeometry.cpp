/*
 * Gathers the scene's fixed shapes into one world-space triangle list, the input of the navigation
 * mesh build. CollectSceneGeometry walks the objects and sends each source or collider to a
 * helper, which works out points in local space and passes them through the object's transform.
 * Boxes and round shapes then go through AddBox or AddRings, meshes straight to AddTriangle. All
 * of them end in AddTriangle, which settles the winding from an outward direction, so the callers
 * need not care about corner order or mirroring scales.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/RigidBody.h"

namespace engine::nav {

using common::Vector3;

// `outward` needs only to lie on the outer side of the triangle, at any length, since just the
// sign of the dot product is used. Zero leaves the order as given.
void TriangleSoup::AddTriangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
  // Recast tells ground from wall by the normal cross(b - a, c - a): keep it pointing out.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  // Read before the vertices are pushed: with 6 stored, the new triangle gets indices 6, 7 and 8.
  // Corners are not shared between triangles.
  int base = vertexCount();
  for (Vector3 v : {a, b, c}) {
    vertices.push_back(v.x);
    vertices.push_back(v.y);
    vertices.push_back(v.z);
  }
  indices.push_back(base);
  indices.push_back(base + 1);
  indices.push_back(base + 2);
}

void TriangleSoup::AddBox(const Vector3 corners[8]) {
  // The mean of the corners lies inside the box however it is turned or scaled, so the way from it
  // to a face's middle points outward.
  Vector3 centre{};
  for (int i = 0; i < 8; ++i) centre += corners[i];
  centre /= 8.0f;
  // Each face: the corners whose bit `axis` equals `side`, walked round the face.
  for (int axis = 0; axis < 3; ++axis) {
    for (int side = 0; side < 2; ++side) {
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      // Puts the fixed side and the two running bits back into a corner number. For axis 0, side
      // 1, u is 1 and v is 2, so corner(1, 0) is corners[1 | 2], number 3.
      auto corner = [&](int bu, int bv) { return corners[(side << axis) | (bu << u) | (bv << v)]; };
      Vector3 q[4] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)};
      Vector3 faceCentre = (q[0] + q[1] + q[2] + q[3]) / 4.0f;
      Vector3 out = faceCentre - centre;
      AddTriangle(q[0], q[1], q[2], out);
      AddTriangle(q[0], q[2], q[3], out);
    }
  }
}

void TriangleSoup::AddRings(const std::vector<Vector3>& rings, int perRing, Vector3 bottom, Vector3 top) {
  // `perRing` must be above zero. Points left over after the last full ring are ignored.
  const int count = static_cast<int>(rings.size()) / perRing;
  if (count < 1) return;
  // The remainder closes each loop: with 8 points per ring, point 8 is point 0 again.
  auto at = [&](int ring, int i) { return rings[static_cast<std::size_t>(ring * perRing + (i % perRing))]; };
  Vector3 centre = (bottom + top) * 0.5f;
  for (int i = 0; i < perRing; ++i) {
    Vector3 a = at(0, i), b = at(0, i + 1);
    // The caps take their outward direction from the opposite pole, the bands between rings from
    // the centre. This holds for convex shapes such as the ones built here.
    AddTriangle(bottom, a, b, (a + b) * 0.5f - top);
    Vector3 c = at(count - 1, i), d = at(count - 1, i + 1);
    AddTriangle(top, c, d, (c + d) * 0.5f - bottom);
    // With a single ring this loop does not run, and the two caps alone close the surface.
    for (int r = 0; r + 1 < count; ++r) {
      Vector3 p = at(r, i), q = at(r, i + 1), s = at(r + 1, i + 1), t = at(r + 1, i);
      Vector3 out = (p + q + s + t) * 0.25f - centre;
      AddTriangle(p, q, s, out);
      AddTriangle(p, s, t, out);
    }
  }
}

namespace {

void AddLocalBox(TriangleSoup& soup, const Transform& t, Vector3 centre, Vector3 size) {
  Vector3 corners[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 choose the x, y and z side, the numbering AddBox relies on. Corner 5 is at
    // +x, -y, +z.
    Vector3 local{centre.x + size.x * ((i & 1) ? 0.5f : -0.5f), centre.y + size.y * ((i & 2) ? 0.5f : -0.5f),
                  centre.z + size.z * ((i & 4) ? 0.5f : -0.5f)};
    corners[i] = t.TransformPoint(local);
  }
  soup.AddBox(corners);
}

// A sphere (halfLength 0) or a capsule along local axis `axis`, as rings of eight points.
void AddLocalRound(TriangleSoup& soup, const Transform& t, Vector3 centre, float radius, float halfLength, int axis) {
  constexpr int kPerRing = 8;
  constexpr float kPi = 3.14159265f;
  Vector3 along = axis == 0 ? Vector3::Right() : axis == 2 ? Vector3::Forward() : Vector3::Up();
  // Any axis not parallel to `along` will do. Up would give a zero cross product for axis 1, so
  // Right stands in there.
  Vector3 u = axis == 1 ? Vector3::Right() : Vector3::Up();
  Vector3 w = Vector3::Cross(along, u);
  std::vector<Vector3> rings;
  // Latitude is in degrees. With radius 1 and latitude 30 the ring sits 0.5 along the axis from
  // `offset` and about 0.87 out from it.
  auto ring = [&](float latitude, float offset) {
    float lat = latitude * kPi / 180.0f;
    for (int i = 0; i < kPerRing; ++i) {
      float lon = static_cast<float>(i) * 2.0f * kPi / kPerRing;
      Vector3 local = centre + along * (offset + radius * std::sin(lat)) +
                      (u * std::cos(lon) + w * std::sin(lon)) * (radius * std::cos(lat));
      rings.push_back(t.TransformPoint(local));
    }
  };
  ring(-60.0f, -halfLength);
  ring(-30.0f, -halfLength);
  ring(0.0f, -halfLength);
  // A capsule needs an equator at both ends of its straight part. For a sphere the second would
  // repeat the first and add a band of triangles without area.
  if (halfLength > 0.0f) ring(0.0f, halfLength);
  ring(30.0f, halfLength);
  ring(60.0f, halfLength);
  soup.AddRings(rings, kPerRing, t.TransformPoint(centre - along * (halfLength + radius)),
                t.TransformPoint(centre + along * (halfLength + radius)));
}

// Colliders that no rigid body moves are the scene's fixed ground and walls.
void AddStaticCollider(TriangleSoup& soup, const physics::Collider& c) {
  if (c.isTrigger || !c.enabled()) return;
  SceneObject& o = c.object();
  if (o.GetComponentInParent<physics::RigidBody>()) return;
  const physics::ShapeDesc shape = c.shape();
  const Transform& t = o.transform();
  switch (shape.kind) {
    case physics::ShapeKind::Box:
      AddLocalBox(soup, t, shape.center, shape.size);
      break;
    case physics::ShapeKind::Sphere:
      AddLocalRound(soup, t, shape.center, shape.radius, 0.0f, 1);
      break;
    case physics::ShapeKind::Capsule:
      // The height includes both caps: height 2 and radius 0.5 leave a half length of 0.5. A
      // height under twice the radius gives 0, a plain sphere.
      AddLocalRound(soup, t, shape.center, shape.radius, std::max(0.0f, shape.height * 0.5f - shape.radius),
                    std::clamp(shape.direction, 0, 2));
      break;
    case physics::ShapeKind::ConvexMesh: {
      // The hull's bounding box: a coarser obstacle than the hull itself, never a smaller one.
      if (!shape.points || shape.points->empty()) break;
      // The bounds are taken in local space and transformed afterwards, so the box turns with the
      // object. Starting from a real point keeps the origin out of them.
      Vector3 lo = shape.points->front(), hi = lo;
      for (Vector3 p : *shape.points) {
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
      }
      AddLocalBox(soup, t, (lo + hi) * 0.5f, hi - lo);
      break;
    }
  }
}

// The object's mesh in world space. A mirroring scale turns the windings round, so the front
// faces are found from the scale's sign.
void AddMesh(TriangleSoup& soup, SceneObject& o) {
  auto* filter = o.GetComponent<render::MeshFilter>();
  const render::Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  if (!mesh) {
    o.runtime().log().Warning("NavMeshSource on '" + o.name() + "' uses its mesh, but the object has none; it is left out");
    return;
  }
  const Transform& t = o.transform();
  const Vector3 s = t.lossyScale();
  const float side = s.x * s.y * s.z < 0.0f ? -1.0f : 1.0f;
  const auto& v = mesh->vertices();
  const auto& tri = mesh->triangles();
  // An incomplete last triangle is skipped: of 7 indices, the first 6 are used.
  for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
    Vector3 a = t.TransformPoint(v[static_cast<std::size_t>(tri[i])]);
    Vector3 b = t.TransformPoint(v[static_cast<std::size_t>(tri[i + 1])]);
    Vector3 c = t.TransformPoint(v[static_cast<std::size_t>(tri[i + 2])]);
    // The triangle's own normal is passed as outward, so AddTriangle keeps the order for side 1
    // and swaps b and c for side -1, as with scale (-1, 1, 1).
    soup.AddTriangle(a, b, c, Vector3::Cross(b - a, c - a) * side);
  }
}

}  // namespace

TriangleSoup CollectSceneGeometry(Runtime& rt) {
  TriangleSoup soup;
  for (SceneObject* o : rt.AllObjects()) {
    if (!o->activeInHierarchy() || o->isPrototype()) continue;
    for (NavMeshSource* s : o->GetComponents<NavMeshSource>()) {
      if (!s->enabled()) continue;
      if (s->useMesh) AddMesh(soup, *o);
      else AddLocalBox(soup, o->transform(), s->center, s->size);
    }
    // Colliders are added even when the object also has a NavMeshSource, so both shapes then end
    // up in the soup.
    for (physics::Collider* c : o->GetComponents<physics::Collider>()) AddStaticCollider(soup, *c);
  }
  return soup;
}

}  // namespace engine::nav
