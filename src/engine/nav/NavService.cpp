#include "engine/nav/NavService.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "common/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavDetail.h"
#include "engine/nav/NavMeshSource.h"

namespace engine::nav {

using common::Vector3;

namespace {

constexpr unsigned char kSteering =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// Past this distance from where the step left it, the object was moved by the game.
constexpr float kMovedFromOutside = 1e-3f;
// Agents that reached their destination walk on again only once it is this much farther.
constexpr float kArrivalHysteresis = 0.05f;
// With no stopping distance, an agent counts as there this close to its destination.
constexpr float kArrivalSlack = 0.05f;
constexpr int kMaxStraightPath = 64;
// An agent on its way that moves slower than this share of its speed for this long is stuck;
// it then walks without avoidance for the last figure of seconds.
constexpr float kStuckSpeedShare = 0.1f;
constexpr float kStuckSeconds = 0.75f;
constexpr float kUnstickSeconds = 1.0f;
// Destinations closer than this to the current one are the same point of the mesh.
constexpr float kSameDestination = 1e-3f;

Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
void F(Vector3 v, float* f) {
  f[0] = v.x;
  f[1] = v.y;
  f[2] = v.z;
}

std::string Where(const NavAgent& a) { return "NavAgent on '" + a.object().name() + "'"; }

}  // namespace

// --- the mesh ------------------------------------------------------------------------------------

void NavService::Detail::Clear() {
  // Agents are put back into the next crowd at their current positions.
  for (NavAgent* a : agents) a->crowdIndex_ = -1;
  if (crowd) dtFreeCrowd(crowd);
  if (query) dtFreeNavMeshQuery(query);
  if (mesh) dtFreeNavMesh(mesh);
  crowd = nullptr;
  query = nullptr;
  mesh = nullptr;
  polygons = 0;
}

NavService::NavService(Runtime& rt, NavMeshSettings settings) : impl_(std::make_unique<Detail>()) {
  impl_->rt = &rt;
  impl_->settings = settings;
  impl_->filter.setIncludeFlags(kWalkFlag);
}

NavService::~NavService() {
  for (NavAgent* a : impl_->agents) a->service_ = nullptr;
}

bool NavService::hasMesh() const {
  EnsureBuilt();
  return impl_->mesh != nullptr;
}
int NavService::polygonCount() const {
  EnsureBuilt();
  return impl_->polygons;
}
const NavMeshSettings& NavService::settings() const { return impl_->settings; }
int NavService::buildCount() const { return impl_->builds; }

void NavService::EnsureBuilt() const {
  // The mesh is a cache of the scene's geometry; building it late changes nothing observable.
  if (impl_->needsBuild) const_cast<NavService*>(this)->Build();
}

void NavService::OnSceneLoaded() {
  Detail& d = *impl_;
  if (d.agents.empty() && d.rt->FindObjectsOfType<NavMeshSource>().empty()) {
    d.Clear();
    d.needsBuild = true;
    d.noGeometry = false;
    return;
  }
  Build();
}

bool NavService::Build() { return BuildFrom(CollectSceneGeometry(*impl_->rt)); }

bool NavService::BuildFrom(const TriangleSoup& soup) {
  Detail& d = *impl_;
  d.Clear();
  d.needsBuild = false;
  d.noGeometryWarned = false;
  ++d.builds;
  std::string why;
  d.mesh = BuildDetourMesh(soup, d.settings, d.polygons, why);
  d.noGeometry = d.mesh == nullptr;
  if (!d.mesh) {
    // Scenes without agents need no mesh: the warning waits for the first agent.
    if (!d.agents.empty()) {
      d.rt->log().Warning("The scene has no walkable geometry for the navigation mesh (" + why + "); agents stay put");
      d.noGeometryWarned = true;
    }
    return false;
  }
  d.query = dtAllocNavMeshQuery();
  d.crowd = dtAllocCrowd();
  const float maxRadius = std::max(2.0f, d.settings.agentRadius * 2.0f);
  if (!d.query || dtStatusFailed(d.query->init(d.mesh, 4096)) || !d.crowd ||
      !d.crowd->init(std::max(1, d.settings.maxAgents), maxRadius, d.mesh)) {
    d.rt->log().Error("The navigation mesh was built but its queries could not be set up; agents stay put");
    d.Clear();
    d.noGeometry = true;
    d.noGeometryWarned = true;
    return false;
  }
  d.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
  return true;
}

std::optional<Vector3> NavService::SamplePosition(Vector3 p) const {
  EnsureBuilt();
  const Detail& d = *impl_;
  if (!d.query) return std::nullopt;
  float c[3], ext[3], nearest[3];
  F(p, c);
  F(d.settings.searchExtents, ext);
  dtPolyRef ref = 0;
  if (dtStatusFailed(d.query->findNearestPoly(c, ext, &d.filter, &ref, nearest)) || !ref) return std::nullopt;
  return V(nearest);
}

std::optional<float> NavService::PathLength(Vector3 from, Vector3 to) const {
  EnsureBuilt();
  const Detail& d = *impl_;
  if (!d.query) return std::nullopt;
  float a[3], b[3], ext[3], na[3], nb[3];
  F(from, a);
  F(to, b);
  F(d.settings.searchExtents, ext);
  dtPolyRef ra = 0, rb = 0;
  d.query->findNearestPoly(a, ext, &d.filter, &ra, na);
  d.query->findNearestPoly(b, ext, &d.filter, &rb, nb);
  if (!ra || !rb) return std::nullopt;
  dtPolyRef path[512];
  int n = 0;
  if (dtStatusFailed(d.query->findPath(ra, rb, na, nb, &d.filter, path, &n, 512)) || n == 0 || path[n - 1] != rb)
    return std::nullopt;
  float pts[kMaxStraightPath * 3];
  int count = 0;
  d.query->findStraightPath(na, nb, path, n, pts, nullptr, nullptr, &count, kMaxStraightPath);
  float len = 0.0f;
  for (int i = 1; i < count; ++i) len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
  return len;
}

// --- agents --------------------------------------------------------------------------------------

void NavService::Register(NavAgent* agent) {
  auto& list = impl_->agents;
  if (std::find(list.begin(), list.end(), agent) == list.end()) list.push_back(agent);
  agent->service_ = this;
}

void NavService::Unregister(NavAgent* agent) {
  Detail& d = *impl_;
  if (d.crowd && agent->crowdIndex_ >= 0) d.crowd->removeAgent(agent->crowdIndex_);
  agent->crowdIndex_ = -1;
  d.agents.erase(std::remove(d.agents.begin(), d.agents.end(), agent), d.agents.end());
  agent->service_ = nullptr;
}

struct NavAgent::Detail {
  static dtCrowdAgentParams Params(const NavAgent& a) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = kSteering;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  static Vector3 Feet(const NavAgent& a) { return a.transform().position() - Vector3{0.0f, a.baseOffset, 0.0f}; }

  static void AddToCrowd(NavService::Detail& d, NavAgent& a) {
    float pos[3];
    F(Feet(a), pos);
    dtCrowdAgentParams p = Params(a);
    a.crowdIndex_ = d.crowd->addAgent(pos, &p);
    // Where it was placed from: moving the object away from here later places it anew.
    a.lastWritten_ = a.transform().position();
    a.written_ = true;
    a.arrived_ = false;
    if (a.crowdIndex_ < 0) {
      if (!a.warnedFull_) a.log().Warning(Where(a) + ": the crowd is full; it stays put");
      a.warnedFull_ = true;
      return;
    }
    if (d.crowd->getAgent(a.crowdIndex_)->state == DT_CROWDAGENT_STATE_INVALID) {
      if (!a.warnedOffMesh_)
        a.log().Warning(Where(a) + " at " + common::FormatVector(pos[0], pos[1], pos[2]) +
                        " is not on the navigation mesh; it stays put");
      a.warnedOffMesh_ = true;
    } else {
      a.warnedOffMesh_ = false;
    }
    if (a.hasDestination_) a.destinationDirty_ = true;
  }

  // Moves the destination onto the mesh and hands it to the crowd.
  static void ApplyDestination(NavService::Detail& d, NavAgent& a) {
    a.destinationDirty_ = false;
    a.remainingValid_ = false;
    float target[3], ext[3], nearest[3];
    F(a.requested_, target);
    F(d.settings.searchExtents, ext);
    dtPolyRef ref = 0;
    d.query->findNearestPoly(target, ext, &d.filter, &ref, nearest);
    if (!ref) {
      if (!a.warnedDestination_)
        a.log().Warning(Where(a) + ": destination " + common::FormatVector(target[0], target[1], target[2]) +
                        " is not near the navigation mesh; it stays where it is");
      a.warnedDestination_ = true;
      a.hasDestination_ = false;
      d.crowd->resetMoveTarget(a.crowdIndex_);
      return;
    }
    a.warnedDestination_ = false;
    a.destination_ = V(nearest);
    dtCrowdAgent* ag = d.crowd->getEditableAgent(a.crowdIndex_);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist(ag->targetPos, nearest) < 1e-4f) return;
    // A destination that creeps (a figure followed every frame) slides the end of the path
    // along instead of searching again, so the path is never thrown away half found.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
        dtVdist(ag->targetPos, nearest) < std::max(0.5f, ag->params.radius)) {
      if (ag->corridor.moveTargetPosition(nearest, d.query, &d.filter) && ag->corridor.getLastPoly() == ref) {
        dtVcopy(ag->targetPos, nearest);
        ag->targetRef = ref;
        return;
      }
    }
    d.crowd->requestMoveTarget(a.crowdIndex_, ref, nearest);
  }

  static float PathRemaining(const NavService::Detail& d, const dtCrowdAgent& ag) {
    float pts[kMaxStraightPath * 3];
    int count = 0;
    const float* end = ag.corridor.getTarget();
    d.query->findStraightPath(ag.npos, end, ag.corridor.getPath(), ag.corridor.getPathCount(), pts, nullptr, nullptr, &count,
                              kMaxStraightPath);
    if (count == 0) return dtVdist(ag.npos, end);
    float len = 0.0f;
    for (int i = 1; i < count; ++i) len += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    if (count == kMaxStraightPath) len += dtVdist(&pts[(count - 1) * 3], end);
    return len;
  }

  static bool Held(const NavAgent& a) { return a.velocityOverride_ || a.isStopped || a.arrived_ || !a.hasDestination_; }
};

void NavService::Step(float seconds) {
  Detail& d = *impl_;
  if (d.needsBuild && !d.agents.empty()) Build();
  if (!d.crowd) {
    if (d.noGeometry && !d.noGeometryWarned && !d.agents.empty()) {
      d.rt->log().Warning("The scene has no walkable geometry for the navigation mesh; agents stay put");
      d.noGeometryWarned = true;
    }
    for (NavAgent* a : d.agents) a->velocityOverride_ = false;
    return;
  }
  using AD = NavAgent::Detail;

  // 1. The game's writes since the last step: new agents, moved objects, destinations, holds.
  for (NavAgent* a : d.agents) {
    if (a->crowdIndex_ < 0) {
      AD::AddToCrowd(d, *a);
    } else if (a->written_ && Vector3::Distance(a->transform().position(), a->lastWritten_) > kMovedFromOutside) {
      d.crowd->removeAgent(a->crowdIndex_);
      AD::AddToCrowd(d, *a);
    }
    if (a->crowdIndex_ < 0) continue;
    if (a->destinationDirty_) AD::ApplyDestination(d, *a);
    dtCrowdAgent* ag = d.crowd->getEditableAgent(a->crowdIndex_);
    ag->params = AD::Params(*a);
    // The mesh's edges count as walls for avoidance, which would keep an agent from a
    // destination next to one: on the last stretch it steers straight at it.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        dtVdist2DSqr(ag->npos, ag->corridor.getTarget()) < 4.0f * ag->params.radius * ag->params.radius)
      ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    // Two agents meeting at a corner can each keep steering round the other forever; one that
    // found itself stuck walks on for a while without avoidance, and the crowd's separation
    // lets them slide past each other.
    if (a->unstickFor_ > 0.0f) {
      ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
      a->unstickFor_ -= seconds;
    }
    if (AD::Held(*a)) {
      // Standing still this step: no speed to steer with, nothing carried over.
      ag->params.maxSpeed = 0.0f;
      ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
      dtVset(ag->vel, 0, 0, 0);
      dtVset(ag->dvel, 0, 0, 0);
      dtVset(ag->nvel, 0, 0, 0);
    }
  }

  // 2. Detour moves the crowd.
  std::vector<float> before;
  if (seconds > 0.0f) {
    before.resize(d.agents.size() * 3);
    for (std::size_t i = 0; i < d.agents.size(); ++i)
      if (d.agents[i]->crowdIndex_ >= 0) dtVcopy(&before[i * 3], d.crowd->getAgent(d.agents[i]->crowdIndex_)->npos);
    d.crowd->update(seconds, nullptr);
  }

  // 3. Written velocities, arrival, and the objects follow their agents.
  for (std::size_t i = 0; i < d.agents.size(); ++i) {
    NavAgent* a = d.agents[i];
    const bool overridden = a->velocityOverride_;
    a->velocityOverride_ = false;
    if (a->crowdIndex_ < 0 || seconds <= 0.0f) continue;
    dtCrowdAgent* ag = d.crowd->getEditableAgent(a->crowdIndex_);
    if (ag->state == DT_CROWDAGENT_STATE_INVALID) continue;
    a->remainingValid_ = false;
    if (overridden || a->isStopped) {
      // Only the written velocity moves it (neighbours pushing it included).
      Vector3 to = V(&before[i * 3]) + (overridden ? a->overrideVelocity_ * seconds : Vector3{});
      float target[3];
      F(to, target);
      ag->corridor.movePosition(target, d.query, &d.filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
      F(overridden ? a->overrideVelocity_ : Vector3{}, ag->vel);
    }
    if (a->hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
      const float threshold = std::max(a->stoppingDistance, kArrivalSlack);
      const float* end = ag->corridor.getTarget();
      // The path is never shorter than the straight line: walk it only when it might be short.
      if (dtVdist(ag->npos, end) <= threshold + kArrivalHysteresis) {
        a->remainingCache_ = AD::PathRemaining(d, *ag);
        a->remainingValid_ = true;
        if (!a->arrived_ && a->remainingCache_ <= threshold) {
          a->arrived_ = true;
          dtVset(ag->vel, 0, 0, 0);
        } else if (a->arrived_ && a->remainingCache_ > threshold + kArrivalHysteresis) {
          a->arrived_ = false;
        }
      } else {
        a->arrived_ = false;
      }
    }
    a->lastVelocity_ = V(ag->vel);
    const bool walking = !overridden && !a->isStopped && a->hasDestination_ && !a->arrived_ &&
                         ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->params.maxSpeed > 0.0f;
    if (walking && dtVlen(ag->vel) < kStuckSpeedShare * ag->params.maxSpeed) a->stuckFor_ += seconds;
    else a->stuckFor_ = 0.0f;
    if (a->stuckFor_ > kStuckSeconds) {
      a->stuckFor_ = 0.0f;
      a->unstickFor_ = kUnstickSeconds;
    }

    Transform& t = a->transform();
    Vector3 feet = V(ag->npos);
    Vector3 pos = feet + Vector3{0.0f, a->baseOffset, 0.0f};
    Vector3 flat{ag->vel[0], 0.0f, ag->vel[2]};
    if (a->updateRotation && flat.SqrMagnitude() > 0.01f) {
      common::Quaternion facing = common::Quaternion::LookRotation(flat.Normalized());
      t.SetPositionAndRotation(pos, common::Quaternion::RotateTowards(t.rotation(), facing, a->angularSpeed * seconds));
    } else {
      t.SetPosition(pos);
    }
    a->lastWritten_ = t.position();
    a->written_ = true;
  }
}

void NavService::OnFrameBegin() { Step(impl_->rt->time().deltaTime()); }

NavService& EnsureNavService(Runtime& rt) {
  if (NavService* s = rt.Service<NavService>()) return *s;
  return *rt.AddService(std::make_unique<NavService>(rt));
}

// --- NavAgent ------------------------------------------------------------------------------------

void NavAgent::OnEnable() { EnsureNavService(runtime()).Register(this); }

void NavAgent::OnDisable() {
  if (service_) service_->Unregister(this);
  arrived_ = false;
}

bool NavAgent::SetDestination(Vector3 target) {
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    log().Warning(Where(*this) + ": destination is not a finite point; it stays where it is");
    return false;
  }
  NavService* s = service_ ? service_ : runtime().Service<NavService>();
  Vector3 onMesh = target;
  // Checked now when the mesh is there, so the caller hears of a point nowhere near it.
  if (s && s->hasMesh()) {
    auto near = s->SamplePosition(target);
    if (!near) {
      if (!warnedDestination_)
        log().Warning(Where(*this) + ": destination " + common::FormatVector(target.x, target.y, target.z) +
                      " is not near the navigation mesh; it stays where it is");
      warnedDestination_ = true;
      return false;
    }
    onMesh = *near;
  }
  // A followed figure at rest still jitters a little: the same point of the mesh keeps the path.
  if (hasDestination_ && !destinationDirty_ && (requested_ == target || Vector3::Distance(onMesh, destination_) < kSameDestination))
    return true;
  // Sent somewhere else, it is on its way at once (a caller reads arrived() in the same frame);
  // a destination that only creeps is left to the step's own margin.
  if (!hasDestination_ || Vector3::Distance(onMesh, destination_) > kArrivalHysteresis) arrived_ = false;
  requested_ = target;
  destination_ = onMesh;
  hasDestination_ = true;
  destinationDirty_ = true;
  remainingValid_ = false;
  return true;
}

Vector3 NavAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavAgent::ResetPath() {
  hasDestination_ = false;
  destinationDirty_ = false;
  arrived_ = false;
  if (service_ && service_->impl_->crowd && crowdIndex_ >= 0) service_->impl_->crowd->resetMoveTarget(crowdIndex_);
}

bool NavAgent::pathPending() const {
  if (!hasDestination_) return false;
  if (destinationDirty_) return true;
  if (!service_ || !service_->impl_->crowd || crowdIndex_ < 0) return false;
  unsigned char state = service_->impl_->crowd->getAgent(crowdIndex_)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  if (remainingValid_) return remainingCache_;
  const Vector3 feet = Detail::Feet(*this);
  const float straight = Vector3::Distance(feet, destination_);
  if (!service_ || !service_->impl_->crowd || crowdIndex_ < 0) return straight;
  const dtCrowdAgent* ag = service_->impl_->crowd->getAgent(crowdIndex_);
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return straight;
  if (destinationDirty_) {
    // Moved since the last step (a figure followed every frame): the walk still ahead, then the
    // short way on to where the destination went, rather than the straight line, which would
    // let a figure behind a wall count as there.
    const float moved = Vector3::Distance(V(ag->corridor.getTarget()), destination_);
    if (moved > std::max(0.5f, radius)) return straight;
    return std::max(straight, Detail::PathRemaining(*service_->impl_, *ag) + moved);
  }
  remainingCache_ = Detail::PathRemaining(*service_->impl_, *ag);
  remainingValid_ = true;
  return remainingCache_;
}

Vector3 NavAgent::velocity() const { return velocityOverride_ ? overrideVelocity_ : lastVelocity_; }

void NavAgent::SetVelocity(Vector3 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
    log().Warning(Where(*this) + ": velocity is not a finite vector; ignored");
    return;
  }
  overrideVelocity_ = v;
  velocityOverride_ = true;
}

bool NavAgent::isOnNavMesh() const {
  if (!service_ || !service_->impl_->crowd || crowdIndex_ < 0) return false;
  return service_->impl_->crowd->getAgent(crowdIndex_)->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavAgent::Warp(Vector3 position) {
  transform().SetPosition(position);
  // The next step sees the object moved and places the agent there.
  if (service_ && service_->impl_->crowd && crowdIndex_ >= 0) {
    service_->impl_->crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
  }
}

}  // namespace engine::nav
