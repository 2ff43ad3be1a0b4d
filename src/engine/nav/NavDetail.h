#pragma once
// Inside the navigation library (and its benchmark): the Detour objects behind NavService.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavService.h"

namespace engine::nav {

// Polygons agents may walk carry this flag; Detour's default filter rejects polygons with none.
constexpr unsigned short kWalkFlag = 0x01;

struct NavService::Detail {
  Runtime* rt = nullptr;
  NavMeshSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  std::vector<NavAgent*> agents;  // enabled agents, in the order they were enabled
  int polygons = 0;
  bool needsBuild = true;
  bool noGeometry = false;        // the last build found nothing walkable
  bool noGeometryWarned = false;
  int builds = 0;  // meshes built so far

  ~Detail() { Clear(); }
  void Clear();
};

// Builds a single-tile Detour mesh from world triangles with Recast. Null, with `why` set,
// when nothing walkable comes out of it.
dtNavMesh* BuildDetourMesh(const TriangleSoup& soup, const NavMeshSettings& settings, int& polygons, std::string& why);

}  // namespace engine::nav
