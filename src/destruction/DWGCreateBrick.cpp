/*
 * Turns the arrays from BrickMesh into a new mesh for each call and hands it to the object's
 * filter once filled. A null object is ignored.
 */
#include "destruction/DWGCreateBrick.h"

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace DWG {

void DWGCreateBrick::CreateBrick(engine::SceneObject* newPiece, float length, float width, float height) {
  if (!newPiece) return;
  newPiece->AddComponent<engine::render::MeshRenderer>();
  auto* filter = newPiece->AddComponent<engine::render::MeshFilter>();
  auto mesh = std::make_shared<engine::render::Mesh>();
  BrickMeshData d = BrickMesh(length, width, height);
  // The arrays are moved out, so d must not be read after these calls.
  mesh->SetVertices(std::move(d.vertices));
  mesh->SetNormals(std::move(d.normals));
  mesh->SetUV(std::move(d.uv));
  mesh->SetTriangles(std::move(d.triangles), &newPiece->runtime().log());
  mesh->RecalculateBounds();
  mesh->Optimize();
  filter->SetMesh(std::move(mesh));
}

}  // namespace DWG
