/*
 * Builds a box centred on the origin as plain arrays, six faces of four corners. Corners are
 * repeated per face because each of the three faces meeting at a corner needs its own normal
 * there.
 */
#include "destruction/DWGCreateBrick.h"

namespace DWG {

using common::Vector2;
using common::Vector3;

BrickMeshData BrickMesh(float length, float width, float height) {
  const float l = length * 0.5f, w = width * 0.5f, h = height * 0.5f;
  const Vector3 p0{-l, -w, h}, p1{l, -w, h}, p2{l, -w, -h}, p3{-l, -w, -h};
  const Vector3 p4{-l, w, h}, p5{l, w, h}, p6{l, w, -h}, p7{-l, w, -h};
  const Vector3 down{0, -1, 0}, up{0, 1, 0}, left{-1, 0, 0}, right{1, 0, 0}, front{0, 0, 1}, back{0, 0, -1};

  BrickMeshData d;
  d.vertices = {p0, p1, p2, p3,   // bottom
                p7, p4, p0, p3,   // left
                p4, p5, p1, p0,   // front
                p6, p7, p3, p2,   // back
                p5, p6, p2, p1,   // right
                p7, p6, p5, p4};  // top
  // The normals must follow the face order of the vertex list above.
  for (Vector3 n : {down, left, front, back, right, up})
    for (int k = 0; k < 4; ++k) d.normals.push_back(n);
  const Vector2 faceUv[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
  for (int f = 0; f < 6; ++f)
    for (const Vector2& t : faceUv) d.uv.push_back(t);
  // The face at b = 4 gives 7,5,4 and 7,6,5, wound so that Cross(second - first, third - first)
  // points outward.
  for (int b = 0; b < 24; b += 4) d.triangles.insert(d.triangles.end(), {b + 3, b + 1, b, b + 3, b + 2, b + 1});
  return d;
}

}  // namespace DWG
