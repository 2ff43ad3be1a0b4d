#pragma once
// Navigation: a mesh of the walkable ground built when a scene loads, and the crowd of agents
// that walk over it. The mesh comes from the scene's static geometry (NavMeshSource boxes and
// colliders no rigid body moves). Agents are stepped at the start of each frame with that
// frame's scaled time, before the fixed steps and the frame hooks, so what the game writes to
// an agent in a frame (destination, velocity) takes effect in the next step: a velocity of zero
// written every frame holds the agent still.
//
// Recast and Detour stay inside this library's .cpp files.
#include <memory>
#include <optional>
#include <vector>

#include "common/Vector.h"
#include "engine/core/EngineService.h"

namespace engine {
class Runtime;
}

namespace engine::nav {

class NavAgent;
struct TriangleSoup;

struct NavMeshSettings {
  // The agent size the mesh is cut for: ground closer than the radius to a wall is left out.
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxClimb = 0.4f;   // highest step an agent walks up
  float maxSlope = 45.0f;  // degrees
  float cellSize = 0.0f;   // 0: a third of the agent radius
  float cellHeight = 0.0f; // 0: half the cell size
  int maxAgents = 256;
  // How far (half extents) a destination or an agent may lie off the mesh and still be moved
  // onto its nearest point.
  common::Vector3 searchExtents{4.0f, 8.0f, 4.0f};
};

class NavService final : public EngineService {
 public:
  explicit NavService(Runtime& rt, NavMeshSettings settings = {});
  ~NavService() override;
  NavService(const NavService&) = delete;
  NavService& operator=(const NavService&) = delete;

  // A scene with agents or mesh sources gets its mesh at load; one with neither gets it only
  // when an agent turns up or something asks the mesh (loading stays cheap where nothing walks).
  void OnSceneLoaded() override;
  void OnFrameBegin() override;

  // Builds the mesh from the scene's geometry now (a scene load does this by itself). False
  // when the scene has nothing walkable; agents then stay where they are.
  bool Build();
  bool BuildFrom(const TriangleSoup& soup);
  bool hasMesh() const;
  int polygonCount() const;
  const NavMeshSettings& settings() const;
  // Meshes built since the service started.
  int buildCount() const;

  // Nearest point of the mesh within the search extents of `p`.
  std::optional<common::Vector3> SamplePosition(common::Vector3 p) const;
  // Length of the shortest walk between two points (each moved onto the mesh first); none
  // when either is off the mesh or no path joins them.
  std::optional<float> PathLength(common::Vector3 from, common::Vector3 to) const;

  // Moves every agent by `seconds`; the frame begin does this with the frame's scaled time.
  void Step(float seconds);

  struct Detail;
  Detail& detail() { return *impl_; }

 private:
  friend class NavAgent;
  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);
  // Builds a mesh still owed to the scene before it is asked about.
  void EnsureBuilt() const;

  std::unique_ptr<Detail> impl_;
};

// The runtime's navigation service, installed on first use.
NavService& EnsureNavService(Runtime& rt);

}  // namespace engine::nav
