/*
 * Turns a triangle soup into a Detour mesh of one tile. The triangles are rasterised into a height
 * field, filtered down to the surfaces an agent fits on, split into regions, outlined, and cut
 * into polygons with a detail surface. Each stage reads the result of the one before, so their
 * order is fixed. Any failure returns null with a reason in `why`. On success the caller owns the
 * mesh and must release it with dtFreeNavMesh.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/nav/NavDetail.h"

namespace engine::nav {

namespace {

// Recast's objects are freed by their own functions.
struct RecastParts {
  // Null until its stage has run. The free functions accept null, so an early return at any stage
  // releases just what exists.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~RecastParts() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

bool Finite(const TriangleSoup& soup) {
  return std::all_of(soup.vertices.begin(), soup.vertices.end(), [](float v) { return std::isfinite(v); });
}

}  // namespace

dtNavMesh* BuildDetourMesh(const TriangleSoup& soup, const NavMeshSettings& s, int& polygons, std::string& why) {
  // Cleared first and set only at the very end, so a failed build reports 0.
  polygons = 0;
  if (soup.triangleCount() == 0) {
    why = "no static geometry";
    return nullptr;
  }
  if (!Finite(soup)) {
    why = "geometry with positions that are not finite numbers";
    return nullptr;
  }
  const float radius = std::max(s.agentRadius, 0.0f);
  // By default a third of the radius: 0.5 gives about 0.167. The 0.05 floor keeps a zero radius
  // from giving empty cells.
  float cs = s.cellSize > 0.0f ? s.cellSize : std::max(radius / 3.0f, 0.05f);

  rcConfig cfg{};
  rcCalcBounds(soup.vertices.data(), soup.vertexCount(), cfg.bmin, cfg.bmax);
  // Keep the grid to a size one build can afford; a huge floor gets coarser cells.
  const float spanX = cfg.bmax[0] - cfg.bmin[0], spanZ = cfg.bmax[2] - cfg.bmin[2];
  constexpr float kMaxCells = 1500.0f;
  // This overrides a cell size from the settings too: a floor 600 units wide gets cells of at
  // least 0.4. The default cell height is derived afterwards and grows along with it.
  cs = std::max({cs, spanX / kMaxCells, spanZ / kMaxCells});
  const float ch = s.cellHeight > 0.0f ? s.cellHeight : cs * 0.5f;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = std::clamp(s.maxSlope, 0.0f, 89.0f);
  // Converted to cells with the rounding on the cautious side: height and radius up, climb down.
  // With ch 0.3, a height of 2 becomes 7 cells and a climb of 0.4 becomes 1. Recast requires a
  // height of at least 3.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.maxClimb / ch)));
  cfg.walkableRadius = static_cast<int>(std::ceil(radius / cs));
  // 12 world units in cells, so 24 at cs 0.5. Cells larger than 12 give 0, which turns edge
  // splitting off.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells, so coarser cells drop larger islands: 64 cells cover 16 square units
  // at cs 0.5.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // The most vertices per polygon that Detour accepts.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = ch;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Sizes round to the nearest cell, so geometry under half a cell wide in x or z, such as an
  // upright plane along an axis, gives 0.
  if (cfg.width < 1 || cfg.height < 1) {
    why = "geometry with no extent";
    return nullptr;
  }

  rcContext ctx(false);
  RecastParts p;
  const int ntris = soup.triangleCount();
  // Zero means not walkable, and the marking below changes only triangles within the slope limit.
  // The others are still rasterised, as obstacles.
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  p.solid = rcAllocHeightfield();
  if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    why = "out of memory for the height field";
    return nullptr;
  }
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), soup.vertexCount(), soup.indices.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), soup.vertexCount(), soup.indices.data(), areas.data(), ntris, *p.solid,
                            cfg.walkableClimb)) {
    why = "triangles could not be rasterised";
    return nullptr;
  }
  // This filter makes low steps walkable again and would undo the ledge filter's work, so it has
  // to run first.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

  p.compact = rcAllocCompactHeightfield();
  // The chain stops at the first failure. Erosion keeps agent centres a radius away from walls and
  // must precede the distance field, from which the regions are grown.
  if (!p.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.compact) || !rcBuildDistanceField(&ctx, *p.compact) ||
      !rcBuildRegions(&ctx, *p.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    why = "walkable regions could not be found";
    return nullptr;
  }
  p.contours = rcAllocContourSet();
  if (!p.contours || !rcBuildContours(&ctx, *p.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.contours)) {
    why = "region outlines could not be traced";
    return nullptr;
  }
  p.polys = rcAllocPolyMesh();
  if (!p.polys || !rcBuildPolyMesh(&ctx, *p.contours, cfg.maxVertsPerPoly, *p.polys)) {
    why = "polygons could not be built";
    return nullptr;
  }
  p.detail = rcAllocPolyMeshDetail();
  if (!p.detail || !rcBuildPolyMeshDetail(&ctx, *p.polys, *p.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.detail)) {
    why = "surface detail could not be built";
    return nullptr;
  }
  // The stages above can succeed with no polygons. Caught here, because dtCreateNavMeshData would
  // refuse the empty mesh and the reason given would be its size.
  if (p.polys->npolys == 0) {
    why = "no ground an agent can stand on";
    return nullptr;
  }
  for (int i = 0; i < p.polys->npolys; ++i)
    if (p.polys->areas[i] == RC_WALKABLE_AREA) p.polys->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = p.polys->verts;
  params.vertCount = p.polys->nverts;
  params.polys = p.polys->polys;
  params.polyAreas = p.polys->areas;
  params.polyFlags = p.polys->flags;
  params.polyCount = p.polys->npolys;
  params.nvp = p.polys->nvp;
  params.detailMeshes = p.detail->meshes;
  params.detailVerts = p.detail->verts;
  params.detailVertsCount = p.detail->nverts;
  params.detailTris = p.detail->tris;
  params.detailTriCount = p.detail->ntris;
  // Detour takes these in world units, not in the cell counts used for Recast.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = radius;
  params.walkableClimb = s.maxClimb;
  rcVcopy(params.bmin, p.polys->bmin);
  rcVcopy(params.bmax, p.polys->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    why = "the mesh is too large for one tile";
    return nullptr;
  }
  dtNavMesh* mesh = dtAllocNavMesh();
  // With DT_TILE_FREE_DATA a mesh that was set up owns `data` and frees it with its tile. If init
  // fails the buffer still belongs to this function, hence the dtFree.
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    why = "the mesh could not be set up";
    return nullptr;
  }
  polygons = p.polys->npolys;
  return mesh;
}

}  // namespace engine::nav
